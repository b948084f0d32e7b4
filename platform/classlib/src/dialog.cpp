// CDialog: the modal run, initialisation, OK, Cancel and the end of a dialog.
#include "afxwin.h"

#include <aygshell.h>

#include "afx_state.h"

#include "afx_internal.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate),
      m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)),
      m_pParentWnd(pParentWnd) {
    // Pocket PC and Smartphone dialogs are set up full screen in OnInitDialog.
    const AfxPlatform platform = AfxGetPlatform();
    m_bFullScreen = platform == AfxPlatform::PocketPC || platform == AfxPlatform::Smartphone;
}

CDialog::~CDialog() = default;

// Messages before WM_INITDIALOG get FALSE, the dialog manager's default handling; once Attach has
// run, AfxWndProc sees the dialog's messages first.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message: the object takes the window over, then initialises it.
    if (message != WM_INITDIALOG) return FALSE;
    // lParam is the this pointer that DoModal passed to CreateDialogIndirectParamW.
    auto* pDlg = reinterpret_cast<CDialog*>(lParam);
    pDlg->Attach(hWnd);
    return AfxWndProc(hWnd, message, wParam, lParam);
}

INT_PTR CDialog::DoModal() {
    const HINSTANCE hInst = AfxGetResourceHandle();
    const HRSRC hResource = ::FindResourceW(hInst, m_lpszTemplateName, RT_DIALOG);
    const HGLOBAL hTemplate = hResource ? ::LoadResource(hInst, hResource) : nullptr;
    const LPCVOID lpTemplate = hTemplate ? ::LockResource(hTemplate) : nullptr;
    // A template that cannot be found, loaded or locked ends the call with -1.
    if (lpTemplate == nullptr) return -1;

    const HWND hWndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // The parent is enabled again afterwards only if this call disabled it.
    const BOOL bEnableParent = hWndParent != nullptr && ::IsWindowEnabled(hWndParent);
    if (bEnableParent) ::EnableWindow(hWndParent, FALSE);

    // -1 stays the result if nothing calls EndDialog.
    m_nModalResult = -1;
    // These are set before creation because OnInitDialog runs inside CreateDialogIndirectParamW
    // and may already call EndDialog; that clears m_bContinueModal, so the loop below is skipped.
    m_bContinueModal = TRUE;
    m_bInModalRun = TRUE;
    const HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpTemplate, hWndParent, &AfxDlgProc,
                                                   reinterpret_cast<LPARAM>(this));
    if (hWnd != nullptr && m_bContinueModal) RunModalLoop();
    m_bInModalRun = FALSE;

    if (hWnd != nullptr) ::ShowWindow(hWnd, SW_HIDE);
    if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
    // Destroying sends WM_DESTROY through AfxWndProc, which detaches this object from the window.
    if (hWnd != nullptr) ::DestroyWindow(hWnd);
    return m_nModalResult;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    const UINT m = pMsg->message;
    // Only key down, key up and char messages and left-button down and up are offered to
    // IsDialogMessageW.
    const bool keyOrMouse = (m >= WM_KEYDOWN && m <= WM_CHAR) || (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONUP);
    return keyOrMouse && ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::RunModalLoop() {
    // The dialog's loop: it looks after every dispatch whether OK or Cancel ended it.
    MSG msg;
    while (m_bContinueModal) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        AfxGetThreadState()->m_msgCur = msg;
        // On WM_QUIT the quit is posted again with its code, so the application's own loop ends
        // too; the result stays what it was.
        if (!got) {
            ::PostMessageW(nullptr, WM_QUIT, msg.wParam, 0);
            break;
        }
        if (!PreTranslateMessage(&msg)) ::DispatchMessageW(&msg);
    }
    return m_nModalResult;
}

void CDialog::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    // Each call records its result, but the wake-up message is posted only once.
    if (m_bContinueModal) {
        m_bContinueModal = FALSE;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop even if nothing else comes
    }
}

void CDialog::EndDialog(int nResult) {
    // Outside DoModal's run, only the system's EndDialog is called.
    if (m_bInModalRun) EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    if (m_bFullScreen) {
        ::SetForegroundWindow(m_hWnd);
        SHINITDLGINFO shidi{};
        shidi.dwMask = SHIDIM_FLAGS;
        shidi.hDlg = m_hWnd;
        shidi.dwFlags = AfxGetAygshellState()->m_dwFullScreenFlags;
        if (!::SHInitDialog(&shidi)) TRACE("CDialog::OnInitDialog: SHInitDialog failed (%u)", GetLastError());
    }
    return TRUE;
}

// A failed transfer keeps the dialog open; the data exchange has already shown its message and
// focused the control.
void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        TRACE("UpdateData failed during dialog termination.");
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
