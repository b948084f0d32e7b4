// A transfer that fails for want of memory or of a resource: the failure is shown in a message
// box over the dialog, UpdateData returns FALSE, and the dialog is as it was.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <functional>
#include <new>
#include <string>

#include "transfer_dialog.h"
#include "user_internal.h"

namespace {

// An exchange routine that fails once it has prepared its control, as a routine that could not
// allocate what it needs would.
void DDX_Failing(CDataExchange* pDX, int nIDC, void (*fail)()) {
    pDX->PrepareEditCtrl(nIDC);
    fail();
}

std::u16string TextOf(HWND hWnd) {
    WCHAR buffer[256];
    const int n = ::GetWindowTextW(hWnd, buffer, 256);
    return std::u16string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

// What the message box showed while it was up, seen from the dialog's messages in its loop.
struct Shown {
    bool box = false;
    std::u16string text, caption;
    UINT type = 0;
    bool dialogEnabled = true;
};

class CTransferDlg : public CDialog {
public:
    CTransferDlg() : CDialog(IDD_TRANSFER) {}

    void (*fail)() = nullptr;  // thrown from the exchange while set
    int m_nValue = 7;
    std::function<void(CTransferDlg&)> scenario;  // runs once the dialog is up, then ends it
    Shown shown;

    // Runs one transfer; the message box it shows is read and closed from its own loop.
    BOOL Transfer(BOOL bSaveAndValidate) {
        ::PostMessageW(m_hWnd, kAnswer, 0, 0);
        return UpdateData(bSaveAndValidate);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        if (fail != nullptr) DDX_Failing(pDX, IDC_VALUE, fail);
        DDX_Text(pDX, IDC_VALUE, m_nValue);
    }

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::PostMessageW(m_hWnd, kRun, 0, 0);
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kRun) {
            scenario(*this);
            EndDialog(IDCANCEL);
            return 0;
        }
        if (message == kAnswer) {
            const HWND focus = ::GetFocus();
            const HWND box = focus ? ::GetParent(focus) : nullptr;
            if (box != nullptr && box != m_hWnd) {
                shown = {true, TextOf(::GetDlgItem(box, -1)), TextOf(box),
                         user::MessageBoxType(box), ::IsWindowEnabled(m_hWnd) != FALSE};
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    static constexpr UINT kRun = WM_USER + 0x200;
    static constexpr UINT kAnswer = WM_USER + 0x201;
};

TEST(UpdateData, AFailureInTheExchangeIsShownAndLeavesTheDialogAsItWas) {
    const struct {
        const char* what;
        BOOL bSaveAndValidate;
        void (*fail)();
    } kCases[] = {
        {"memory, from the controls", TRUE, [] { throw std::bad_alloc(); }},
        {"memory, towards the controls", FALSE, [] { throw std::bad_alloc(); }},
        {"an array's size", TRUE, [] { throw std::bad_array_new_length(); }},
        // The class library's own exception without a message: the same box.
        {"a resource", TRUE, [] { AfxThrowResourceException(); }},
    };
    CWinApp app(u"Essai");
    // The thread's queue, made by its first look at it, takes what is posted to its windows.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        CTransferDlg dlg;
        app.m_pMainWnd = &dlg;
        dlg.scenario = [&c](CTransferDlg& d) {
            const HWND edit = ::GetDlgItem(d.m_hWnd, IDC_VALUE);
            const HWND other = ::GetDlgItem(d.m_hWnd, IDC_OTHER);
            ::SetWindowTextW(edit, u"123");
            ::SendMessageW(edit, EM_SETSEL, 1, 2);
            ::SetFocus(other);

            d.fail = c.fail;
            EXPECT_FALSE(d.Transfer(c.bSaveAndValidate));
            d.fail = nullptr;

            EXPECT_TRUE(d.shown.box) << "no message box";
            EXPECT_EQ(d.shown.text, u"Erreur d'application interne.");
            EXPECT_EQ(d.shown.caption, u"Essai");
            EXPECT_EQ(d.shown.type,
                      static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND));
            EXPECT_FALSE(d.shown.dialogEnabled) << "the box is the dialog's";

            // As it was: its text, its selection, its focus, the value; and open and enabled.
            EXPECT_EQ(TextOf(edit), u"123");
            EXPECT_EQ(::SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(1, 2));
            EXPECT_EQ(::GetFocus(), other);
            EXPECT_EQ(d.m_nValue, 7);
            EXPECT_TRUE(d.m_bContinueModal);
            EXPECT_TRUE(::IsWindowEnabled(d.m_hWnd));

            // The transfer is over: the next one runs.
            d.shown = {};
            EXPECT_TRUE(d.Transfer(FALSE));
            EXPECT_FALSE(d.shown.box);
            EXPECT_EQ(TextOf(edit), u"7");
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

}  // namespace
