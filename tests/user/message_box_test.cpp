// The message box: its own modal loop, its owner disabled meanwhile but still given its timer
// messages, the ways it closes, and the focus given back afterwards.
#include <optional>
#include <string>
#include <vector>

#include "window_test.h"

namespace {

using test_support::kAnyWParam;
using test_support::kOptional;
using test_support::message;
using test_support::OkSequence;
using test_support::Role;
using test_support::Win;
namespace message_log = test_support::message_log;

// Each test shows a message box over a dialog from WindowTest and does its work from inside the
// box's modal loop.
class ModalMessageBox : public test_support::WindowTest {
protected:
    // Timer id the reaction below matches, so that any other timer passes through.
    static constexpr UINT_PTR kTick = 77;

    // Runs MessageBoxW over the dialog, with the edit box focused. Once the box's loop runs, the
    // owner's first timer message runs `inBox(box, ok)` in it.
    int Show(const std::function<void(HWND box, HWND ok)>& inBox, UINT type = MB_OK) {
        // The focus goes to the edit box so the tests can see it taken and later given back.
        SetFocus(Item(IDC_EDIT));
        // Only messages sent from here on are compared by OkSequence.
        message_log::Clear();
        // Acts only on this timer's WM_TIMER reaching the dialog's procedure; for any other
        // message it returns nothing, so normal handling goes on.
        message_log::React([this, inBox](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
            if (m != WM_TIMER || w != kTick) return std::nullopt;
            // Killed first, so inBox runs once even if more ticks come.
            KillTimer(h, kTick);
            ownerEnabled_ = IsWindowEnabled(h) != FALSE;
            const HWND ok = GetFocus();  // the box gives its OK button the focus
            const HWND box = GetParent(ok);
            box_ = box;
            inBox(box, ok);
            // Tells the dialog procedure that the message is handled.
            return TRUE;
        });
        // MessageBoxW does not return until the box closes, so this tick can only arrive through
        // the box's own loop.
        SetTimer(dlg_, kTick, 10, nullptr);
        const int result = MessageBoxW(dlg_, u"Le texte", u"Attention", type);
        // The reaction is dropped so that later messages to the dialog trigger nothing.
        message_log::React(nullptr);
        return result;
    }

    // Stays empty if the timer never ran, so comparing it with false fails in that case too.
    std::optional<bool> ownerEnabled_;
    // Kept after the box is gone, so the tests can check with IsWindow that it was destroyed.
    HWND box_ = nullptr;
};

TEST_F(ModalMessageBox, RunsItsOwnLoopOverItsDisabledOwnerWhoseTimerStillTicks) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    std::u16string caption, text;
    HWND owner = nullptr;
    const int result = Show(
        [&](HWND box, HWND ok) {
            // The box and its OK button are subclassed so that their messages enter the log as Box
            // and BoxOk.
            message_log::Subclass(box, Role::Box);
            message_log::Subclass(ok, Role::BoxOk);
            caption = Text(box);
            // The text is read from the box's child with id -1.
            text = Text(GetDlgItem(box, -1));
            owner = GetWindow(box, GW_OWNER);
            // Typed into the owner meanwhile: it takes no input.
            PostMessageW(Item(IDC_EDIT), WM_CHAR, u'x', 0);
            PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0);
            PostMessageW(ok, WM_CHAR, u'\r', 0);
        },
        MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ownerEnabled_, false);
    EXPECT_EQ(owner, dlg_);
    EXPECT_EQ(caption, u"Attention");
    EXPECT_EQ(text, u"Le texte");
    // The owner is disabled before the focus leaves the edit box. It is enabled again before the
    // box is destroyed, and the edit box gets the focus last. The OK button may or may not see
    // WM_KILLFOCUS.
    const message expected[] = {
        {Role::Dialog, WM_ENABLE, FALSE},
        {Role::Edit, WM_KILLFOCUS, Win(Role::BoxOk)},
        {Role::Dialog, WM_TIMER, kTick},
        {Role::BoxOk, BM_CLICK, 0},
        {Role::Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)},
        {Role::Dialog, WM_ENABLE, TRUE},
        {Role::Box, WM_DESTROY, 0},
        {Role::BoxOk, WM_KILLFOCUS, 0, kOptional | kAnyWParam},
        {Role::BoxOk, WM_DESTROY, 0},
        {Role::Edit, WM_SETFOCUS, 0, kAnyWParam},
    };
    EXPECT_TRUE(OkSequence(expected, "a message box closed with Enter"));
    EXPECT_TRUE(IsWindowEnabled(dlg_));
    EXPECT_EQ(GetFocus(), Item(IDC_EDIT)) << "the focus goes back where it was";
    EXPECT_EQ(Text(Item(IDC_EDIT)), u"");
    EXPECT_FALSE(IsWindow(box_));
    MSG msg;
    // The queue must be empty: neither the posted 'x' nor Enter's WM_CHAR may remain.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "the box's input outlived it";
}

TEST_F(ModalMessageBox, ClosesWithItsOneAnswerHoweverItIsClosed) {
    const struct {
        const char* what;
        void (*close)(HWND box, HWND ok);
    } cases[] = {
        {"Enter",
         [](HWND, HWND ok) {
             PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0);
         }},
        {"Escape",
         [](HWND, HWND ok) {
             PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 0);
         }},
        {"Space",
         [](HWND, HWND ok) {
             PostMessageW(ok, WM_KEYDOWN, VK_SPACE, 0);
             PostMessageW(ok, WM_CHAR, u' ', 0);
         }},
        {"a click on OK",
         [](HWND, HWND ok) {
             // A press and release at client point (1, 1); the press's wParam of 1 is MK_LBUTTON.
             PostMessageW(ok, WM_LBUTTONDOWN, 1, MAKELPARAM(1, 1));
             PostMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
         }},
        {"WM_CLOSE", [](HWND box, HWND) { PostMessageW(box, WM_CLOSE, 0, 0); }},
    };
    // Each case builds its own dialog and destroys it at the end, so no state carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
        // Reset so that the check below shows this case's timer ran.
        box_ = nullptr;
        // With only an OK button, every way of closing answers IDOK.
        EXPECT_EQ(Show(c.close), IDOK);
        EXPECT_NE(box_, nullptr);
        EXPECT_FALSE(IsWindow(box_));
        EXPECT_TRUE(IsWindowEnabled(dlg_));
        EXPECT_EQ(GetFocus(), Item(IDC_EDIT));
        DestroyWindow(dlg_);
    }
}

TEST_F(ModalMessageBox, AQuitMessageEndsTheBoxAndStaysForTheOuterLoop) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    // The posted quit ends the box with 0 in place of a button's answer.
    EXPECT_EQ(Show([](HWND, HWND) { PostMessageW(nullptr, WM_QUIT, 3, 0); }), 0);
    EXPECT_FALSE(IsWindow(box_));
    EXPECT_TRUE(IsWindowEnabled(dlg_));
    MSG msg{};
    // GetMessageW returns FALSE on WM_QUIT, so this shows the quit was left in the queue for the
    // caller.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

// Without an owner nothing is disabled, and a thread timer's procedure still runs in the box's
// loop; without a caption the box has the device's own.
struct Seen {
    HWND box = nullptr;
    HWND owner = nullptr;
    std::u16string caption;
} g_seen;

// A thread timer's procedure has no window to carry data, so what it sees goes into the global
// g_seen. It finds the box as the parent of the focused OK button, then closes it with Enter.
void CALLBACK LookAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const HWND ok = GetFocus();
    g_seen.box = GetParent(ok);
    g_seen.owner = GetWindow(g_seen.box, GW_OWNER);
    g_seen.caption = test_support::WindowTest::Text(g_seen.box);
    PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(ModalMessageBox, WithoutAnOwnerDisablesNothingAndWithoutACaptionHasTheDevicesOwn) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    // A thread timer: with no window, SetTimer makes the id and passes it to LookAndClose, which
    // kills it by that id.
    SetTimer(nullptr, 0, 10, &LookAndClose);
    message_log::Clear();
    // A null owner and a null caption.
    EXPECT_EQ(MessageBoxW(nullptr, u"Sans propri\u00E9taire", nullptr, MB_OK), IDOK);
    ASSERT_NE(g_seen.box, nullptr);
    EXPECT_EQ(g_seen.owner, nullptr);
    EXPECT_EQ(g_seen.caption, u"Erreur");
    EXPECT_FALSE(IsWindow(g_seen.box));
    // The dialog only lent the box its focus.
    const message expected[] = {{Role::One, WM_KILLFOCUS, 0, kAnyWParam},
                                {Role::One, WM_SETFOCUS, 0, kAnyWParam}};
    EXPECT_TRUE(OkSequence(expected, "a box without an owner"));
}

}  // namespace
