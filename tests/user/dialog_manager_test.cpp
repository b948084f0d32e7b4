// The dialog manager on the in-memory window system: dialogs made from templates, the focus
// that WM_INITDIALOG gives, the dialog keys, the default processing, the end of a dialog and a
// disabled dialog.
#include <optional>
#include <vector>

#include "window_test.h"

namespace {

using test_support::kAnyWParam;
using test_support::Command;
using test_support::kOptional;
using test_support::kPosted;
using test_support::message;
using test_support::OkSequence;
using test_support::Role;
using test_support::Win;
namespace message_log = test_support::message_log;

// The fixture gives the dialog, item, key, click and pump helpers these tests use.
class DialogManager : public test_support::WindowTest {};

TEST_F(DialogManager, MakesTheTemplatesControlsInOrderAndShowsTheDialogOnceInitialised) {
    // A first dialog made here serves as the owner of the one checked below.
    const HWND owner = MakeDialog(IDD_NO_TAB_STOP);
    std::optional<bool> visibleDuringInit;
    // Records whether the dialog was already visible when WM_INITDIALOG reached it.
    message_log::React([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        if (m == WM_INITDIALOG) visibleDuringInit = IsWindowVisible(h) != FALSE;
        return std::nullopt;
    });
    const HWND dlg = MakeDialog(IDD_BUTTONS, owner);
    ASSERT_NE(dlg, nullptr);
    // A dialog is shown only after WM_INITDIALOG has returned.
    EXPECT_EQ(visibleDuringInit, false);
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(Text(dlg), u"Essai");
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
    // A dialog with an owner is still a top-level window, not a child.
    EXPECT_EQ(GetWindowLongW(dlg, GWL_STYLE) & WS_CHILD, 0);

    // The controls are listed in template order, with their expected class, text and styles.
    const struct {
        int id;
        std::u16string className;
        std::u16string text;
        bool tabStop;
        bool enabled;
    } controls[] = {
        {IDC_ONE, u"Button", u"Un", true, true},
        {IDC_NO_TAB, u"Button", u"Sans arr\u00EAt", false, true},
        {IDC_EDIT, u"Edit", u"", true, true},
        {IDC_OFF, u"Button", u"\u00C9teint", true, false},
        {IDOK, u"Button", u"OK", true, true},
        {IDCANCEL, u"Button", u"Annuler", true, true},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        const HWND h = Item(c.id);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetDlgCtrlID(h), c.id);
        EXPECT_EQ(GetParent(h), dlg);
        WCHAR className[32];
        GetClassNameW(h, className, 32);
        EXPECT_EQ(std::u16string(className), c.className);
        EXPECT_EQ(Text(h), c.text);
        const LONG style = GetWindowLongW(h, GWL_STYLE);
        EXPECT_NE(style & WS_CHILD, 0);
        EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop);
        EXPECT_EQ(IsWindowEnabled(h) != FALSE, c.enabled);
        EXPECT_TRUE(IsWindowVisible(h));
    }

    // A template without WS_VISIBLE stays hidden; a class named by a string makes its control.
    const HWND hidden = MakeDialog(IDD_EDIT_FIRST);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));
    const HWND edit = GetDlgItem(hidden, IDC_EDIT);
    WCHAR className[32];
    GetClassNameW(edit, className, 32);
    EXPECT_EQ(std::u16string(className), u"Edit");
    EXPECT_EQ(Text(edit), u"abc");
    SendMessageW(edit, EM_SETSEL, 1, 2);
    // The edit box made from a class named by a string must keep the selection it is given, as one
    // made by the class atom does.
    EXPECT_EQ(Selection(edit), std::make_pair(1, 2)) << "an edit box that keeps a selection";
}

TEST_F(DialogManager, DialogUnitsFollowTheTemplatesFont) {
    // Both templates place "Un" at 4, 4, 40 x 16 and "Sans arrêt" 44 units to its right.
    const struct {
        const char* what;
        WORD id;
    } dialogs[] = {{"8 points", IDD_BUTTONS}, {"16 points", IDD_LARGE_FONT}};
    RECT one[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(dialogs[i].what);
        const HWND dlg = MakeDialog(dialogs[i].id);
        ASSERT_NE(dlg, nullptr);
        one[i] = RectOf(GetDlgItem(dlg, IDC_ONE));
        const RECT noTab = RectOf(GetDlgItem(dlg, IDC_NO_TAB));
        const LONG width = one[i].right - one[i].left;
        EXPECT_GT(width, 0);
        EXPECT_GT(one[i].bottom - one[i].top, 0);
        // Cross-multiplied instead of divided, so 44 units to the right of a 40-unit control must
        // be exactly 44/40 of its width. A width of 60 pixels puts the gap at 66.
        EXPECT_EQ((noTab.left - one[i].left) * 40, width * 44);
        EXPECT_EQ(noTab.top, one[i].top);
        EXPECT_EQ(noTab.right - noTab.left, width);
    }
    // The 16-point template must make the same control larger both ways.
    EXPECT_GT(one[1].right - one[1].left, one[0].right - one[0].left);
    EXPECT_GT(one[1].bottom - one[1].top, one[0].bottom - one[0].top);
    // The edit box is 80 units wide, twice "Un".
    const HWND dlg = MakeDialog(IDD_BUTTONS);
    const RECT edit = RectOf(GetDlgItem(dlg, IDC_EDIT));
    EXPECT_EQ(edit.right - edit.left, 2 * (one[0].right - one[0].left));
}

TEST_F(DialogManager, WmInitDialogNamesTheFirstTabStopAndItsAnswerDecidesTheFocus) {
    // The value passed on to MakeDialog, which WM_INITDIALOG must receive in its lParam.
    constexpr LPARAM kParam = 0x5150;
    struct Case {
        const char* what;
        WORD dialog;
        bool answer;
        // The focus is given inside WM_INITDIALOG, before the dialog acts on the answer.
        int focusFirst;  // a control the procedure gives the focus itself, or 0
        std::vector<message> expected;
        Role focus;
    };
    const Case cases[] = {
        {"TRUE gives the first tab stop the focus",
         IDD_BUTTONS, true, 0,
         {{Role::Dialog, WM_INITDIALOG, Win(Role::One)}, {Role::One, WM_SETFOCUS, Win(Role::None)}},
         Role::One},
        {"FALSE leaves the focus alone",
         IDD_BUTTONS, false, 0,
         {{Role::Dialog, WM_INITDIALOG, Win(Role::One)}},
         Role::None},
        {"FALSE keeps the focus the procedure gave",
         IDD_BUTTONS, false, IDOK,
         {{Role::Dialog, WM_INITDIALOG, Win(Role::One)}, {Role::Ok, WM_SETFOCUS, Win(Role::None)}},
         Role::Ok},
        {"TRUE takes it to the first tab stop even so",
         IDD_BUTTONS, true, IDOK,
         {{Role::Dialog, WM_INITDIALOG, Win(Role::One)},
          {Role::Ok, WM_SETFOCUS, Win(Role::None)},
          {Role::Ok, WM_KILLFOCUS, Win(Role::One)},
          {Role::One, WM_SETFOCUS, Win(Role::Ok)}},
         Role::One},
        {"an edit box first gets the focus with all of its text selected",
         IDD_EDIT_FIRST, true, 0,
         {{Role::Dialog, WM_INITDIALOG, Win(Role::Edit)},
          {Role::Edit, WM_SETFOCUS, Win(Role::None)},
          {Role::Edit, EM_SETSEL, 0}},
         Role::Edit},
        {"without a tab stop nothing gets it",
         IDD_NO_TAB_STOP, true, 0,
         {{Role::Dialog, WM_INITDIALOG, Win(Role::None)}},
         Role::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<LPARAM> param;
        message_log::React([&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<INT_PTR> {
            if (m != WM_INITDIALOG) return std::nullopt;
            param = l;
            // The procedure sets the focus itself, so the case shows how the answer changes what
            // it did.
            if (c.focusFirst != 0) SetFocus(GetDlgItem(h, c.focusFirst));
            // TRUE asks the dialog to move the focus to the control named in wParam. FALSE leaves
            // the focus as the procedure left it.
            return c.answer;
        });
        const HWND dlg = MakeDialog(c.dialog, nullptr, kParam);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(param, kParam);
        EXPECT_TRUE(OkSequence(c.expected, c.what));
        EXPECT_EQ(message_log::RoleOf(GetFocus()), c.focus);
        if (c.dialog == IDD_EDIT_FIRST) {
            EXPECT_EQ(Selection(GetDlgItem(dlg, IDC_EDIT)), std::make_pair(0, 3));
        }
        // Each dialog is destroyed and the log cleared, so its destruction messages do not enter
        // the next case's sequence.
        DestroyWindow(dlg);
        message_log::Clear();
    }
}

// The keys a step gives, and what they must bring.
struct Step {
    const char* what;
    bool backwards;
    std::vector<message> expected;
    Role focus;
};

// Builds the log of one focus move. WM_KILLFOCUS names the new window and WM_SETFOCUS names the
// old. The Tab key-down itself is not logged.
std::vector<message> TabFromTo(Role from, Role to, bool backwards) {
    std::vector<message> m;
    // The Shift key-down reaches the control that still has the focus.
    if (backwards) m.push_back({from, WM_KEYDOWN, VK_SHIFT});
    m.push_back({from, WM_KILLFOCUS, Win(to)});
    m.push_back({to, WM_SETFOCUS, Win(from)});
    // Entering the edit box selects all of its text.
    if (to == Role::Edit) m.push_back({to, EM_SETSEL, 0});
    m.push_back({to, WM_KEYUP, VK_TAB});  // the key comes up where the focus is by then
    if (backwards) m.push_back({to, WM_KEYUP, VK_SHIFT});
    return m;
}

TEST_F(DialogManager, TabAndShiftTabGoThroughTheTabStopsInTemplateOrderAndWrapAround) {
    const HWND dlg = MakeDialog(IDD_BUTTONS);
    ASSERT_NE(dlg, nullptr);
    // Two characters with the caret at their end, so the select-all on entry shows as (0, 2).
    SetWindowTextW(Item(IDC_EDIT), u"42");
    SendMessageW(Item(IDC_EDIT), EM_SETSEL, 2, 2);
    message_log::Clear();
    // "Sans arrêt" has no tab stop and "Éteint" is disabled: neither is ever reached.
    const Step steps[] = {
        {"Tab from Un", false, TabFromTo(Role::One, Role::Edit, false), Role::Edit},
        {"Tab from the edit box", false, TabFromTo(Role::Edit, Role::Ok, false), Role::Ok},
        {"Tab from OK", false, TabFromTo(Role::Ok, Role::Cancel, false), Role::Cancel},
        {"Tab from Annuler", false, TabFromTo(Role::Cancel, Role::One, false), Role::One},
        {"Shift+Tab from Un", true, TabFromTo(Role::One, Role::Cancel, true), Role::Cancel},
        {"Shift+Tab from Annuler", true, TabFromTo(Role::Cancel, Role::Ok, true), Role::Ok},
        {"Shift+Tab from OK", true, TabFromTo(Role::Ok, Role::Edit, true), Role::Edit},
        {"Shift+Tab from the edit box", true, TabFromTo(Role::Edit, Role::One, true), Role::One},
    };
    // Each step starts where the previous one left the focus, beginning at Un where MakeDialog
    // left it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.backwards) {
            ShiftTab();
        } else {
            Key(VK_TAB, u'\t');
        }
        EXPECT_TRUE(OkSequence(s.expected, s.what));
        EXPECT_EQ(message_log::RoleOf(GetFocus()), s.focus);
        // Tabbing into the edit box selects all of its text.
        if (s.focus == Role::Edit) {
            EXPECT_EQ(Selection(Item(IDC_EDIT)), std::make_pair(0, 2));
        }
    }
    // The Tab key never reaches the edit box as a character.
    EXPECT_EQ(Text(Item(IDC_EDIT)), u"42") << "no tab character reached the edit box";
}

TEST_F(DialogManager, EnterEscapeAndSpaceGiveTheirCommands) {
    struct Case {
        const char* what;
        int focus;
        WPARAM vk;
        char16_t ch;
        std::vector<message> expected;
    };
    // Enter on a push button sends it BM_CLICK. Enter in the edit box gives the IDOK command
    // directly. Escape always gives IDCANCEL. Only Space and other keys reach the control as a
    // key-down and a character.
    const Case cases[] = {
        {"Enter on a push button clicks it", IDC_ONE, VK_RETURN, u'\r',
         {{Role::One, BM_CLICK, 0},
          {Role::Dialog, WM_COMMAND, Command(IDC_ONE, BN_CLICKED)},
          {Role::One, WM_KEYUP, VK_RETURN}}},
        {"Enter on OK clicks OK", IDOK, VK_RETURN, u'\r',
         {{Role::Ok, BM_CLICK, 0},
          {Role::Dialog, WM_COMMAND, Command(IDOK, BN_CLICKED)},
          {Role::Ok, WM_KEYUP, VK_RETURN}}},
        {"Enter in the edit box gives the default command", IDC_EDIT, VK_RETURN, u'\r',
         {{Role::Dialog, WM_COMMAND, Command(IDOK, BN_CLICKED)},
          {Role::Edit, WM_KEYUP, VK_RETURN}}},
        {"Escape on a push button is Cancel", IDC_ONE, VK_ESCAPE, 0x1B,
         {{Role::Dialog, WM_COMMAND, Command(IDCANCEL, BN_CLICKED)},
          {Role::One, WM_KEYUP, VK_ESCAPE}}},
        {"Escape in the edit box is Cancel", IDC_EDIT, VK_ESCAPE, 0x1B,
         {{Role::Dialog, WM_COMMAND, Command(IDCANCEL, BN_CLICKED)},
          {Role::Edit, WM_KEYUP, VK_ESCAPE}}},
        {"Space on a push button clicks it", IDC_ONE, VK_SPACE, u' ',
         {{Role::One, WM_KEYDOWN, VK_SPACE},
          {Role::One, WM_CHAR, u' '},
          {Role::Dialog, WM_COMMAND, Command(IDC_ONE, BN_CLICKED)},
          {Role::One, WM_KEYUP, VK_SPACE}}},
        {"Space in the edit box is a character", IDC_EDIT, VK_SPACE, u' ',
         {{Role::Edit, WM_KEYDOWN, VK_SPACE},
          {Role::Edit, WM_CHAR, u' '},
          {Role::Dialog, WM_COMMAND, Command(IDC_EDIT, EN_CHANGE)},
          {Role::Edit, WM_KEYUP, VK_SPACE}}},
        {"another key is the push button's alone", IDC_ONE, 'A', u'a',
         {{Role::One, WM_KEYDOWN, 'A'}, {Role::One, WM_CHAR, u'a'}, {Role::One, WM_KEYUP, 'A'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case, so one case's focus or text cannot carry into the next.
        const HWND dlg = MakeDialog(IDD_BUTTONS);
        ASSERT_NE(dlg, nullptr);
        SetFocus(Item(c.focus));
        message_log::Clear();
        Key(c.vk, c.ch);
        EXPECT_TRUE(OkSequence(c.expected, c.what));
        EXPECT_EQ(GetFocus(), Item(c.focus));
        EXPECT_TRUE(IsWindow(dlg)) << "a command ends nothing by itself";
        DestroyWindow(dlg);
        message_log::Clear();
    }
}

// Found while writing these tests: Enter in the edit box gives the default button's command
// even when that button is disabled. Windows (and Wine's IsDialogMessage) leave a disabled
// default button alone.
TEST_F(DialogManager, EnterGivesNoCommandOfADisabledDefaultButton) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    // OK is disabled, so Enter in the edit box must give no IDOK command.
    EnableWindow(Item(IDOK), FALSE);
    SetFocus(Item(IDC_EDIT));
    message_log::Clear();
    Key(VK_RETURN, u'\r');
    // Only the key-up may reach the edit box. Any command would fail the check.
    const message expected[] = {{Role::Edit, WM_KEYUP, VK_RETURN}};
    EXPECT_TRUE(OkSequence(expected, "Enter in the edit box, OK disabled"));
}

TEST_F(DialogManager, CloseIsCancelUnlessTheProcedureTakesIt) {
    const struct {
        const char* what;
        bool taken;
        std::vector<message> expected;
    } cases[] = {
        {"the default processing", false,
         {{Role::Dialog, WM_CLOSE, 0}, {Role::Dialog, WM_COMMAND, Command(IDCANCEL, BN_CLICKED)}}},
        {"taken by the procedure", true, {{Role::Dialog, WM_CLOSE, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND dlg = MakeDialog(IDD_BUTTONS);
        ASSERT_NE(dlg, nullptr);
        std::optional<LPARAM> from;
        message_log::React([&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<INT_PTR> {
            // A nonzero answer takes WM_CLOSE, and the default processing then gives no IDCANCEL.
            if (m == WM_CLOSE && c.taken) return TRUE;
            // Keeps the lParam of the IDCANCEL command to check which control it names.
            if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) from = l;
            return std::nullopt;
        });
        message_log::Clear();
        // Posted and then pumped, so the message goes through the loop as a real close would.
        PostMessageW(dlg, WM_CLOSE, 0, 0);
        Pump();
        EXPECT_TRUE(OkSequence(c.expected, c.what));
        if (!c.taken) {
            // The default processing gives the command as though the Cancel button sent it.
            EXPECT_EQ(from, reinterpret_cast<LPARAM>(Item(IDCANCEL)));
        }
        EXPECT_TRUE(IsWindow(dlg)) << "closing a dialog does not destroy it";
        // The reaction refers to this iteration's locals, so it is removed before they go out of
        // scope.
        message_log::React(nullptr);
        DestroyWindow(dlg);
    }
}

TEST_F(DialogManager, EndDialogLeavesTheWindowToItsMakerWhoseDestroyReachesEveryControl) {
    const HWND dlg = MakeDialog(IDD_BUTTONS);
    ASSERT_NE(dlg, nullptr);
    std::optional<BOOL> ended;
    message_log::React([&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        // EndDialog is called from inside the command handler, while the key that caused it is
        // still being handled.
        if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) ended = EndDialog(h, 42);
        return std::nullopt;
    });
    message_log::Clear();
    Key(VK_ESCAPE, 0x1B);
    EXPECT_EQ(ended, TRUE);
    const message ending[] = {
        {Role::Dialog, WM_COMMAND, Command(IDCANCEL, BN_CLICKED)},
        {Role::One, WM_KEYUP, VK_ESCAPE},
    };
    // The key-up still reaches Un after EndDialog, since the dialog and its controls still exist.
    EXPECT_TRUE(OkSequence(ending, "Escape, ending the dialog"));
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_TRUE(IsWindow(Item(IDC_ONE)));

    // What was posted to the dialog and its controls goes with them.
    PostMessageW(dlg, kPosted, 1, 0);
    PostMessageW(Item(IDC_EDIT), kPosted, 2, 0);
    // The handle is kept because Item cannot find the control once the dialog is destroyed.
    const HWND one = Item(IDC_ONE);
    EXPECT_TRUE(DestroyWindow(dlg));
    // The dialog gets WM_DESTROY before its controls, which follow in template order. Un may lose
    // the focus before or after the dialog's WM_DESTROY, so both places are optional.
    const message destroying[] = {
        {Role::One, WM_KILLFOCUS, 0, kOptional | kAnyWParam},
        {Role::Dialog, WM_DESTROY, 0},
        {Role::One, WM_KILLFOCUS, 0, kOptional | kAnyWParam},
        {Role::One, WM_DESTROY, 0},
        {Role::NoTab, WM_DESTROY, 0},
        {Role::Edit, WM_DESTROY, 0},
        {Role::Off, WM_DESTROY, 0},
        {Role::Ok, WM_DESTROY, 0},
        {Role::Cancel, WM_DESTROY, 0},
    };
    EXPECT_TRUE(OkSequence(destroying, "DestroyWindow"));
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_FALSE(IsWindow(one));
    EXPECT_EQ(GetFocus(), nullptr);
    MSG msg;
    // The two messages posted above must have been removed along with their windows.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "a message outlived its window";

    // Cleared first, so the error read afterwards can only come from EndDialog.
    SetLastError(0);
    EXPECT_FALSE(EndDialog(dlg, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(DialogManager, ADisabledDialogSwallowsInputAndTakesItAgainOnceEnabled) {
    const HWND dlg = MakeDialog(IDD_BUTTONS);
    ASSERT_NE(dlg, nullptr);
    message_log::Clear();
    // EnableWindow returns whether the window was disabled before, so FALSE means it was enabled.
    EXPECT_FALSE(EnableWindow(dlg, FALSE)) << "it was enabled";
    const message disabling[] = {{Role::Dialog, WM_ENABLE, FALSE}};
    EXPECT_TRUE(OkSequence(disabling, "EnableWindow(FALSE)"));
    EXPECT_FALSE(IsWindowEnabled(dlg));
    EXPECT_EQ(GetFocus(), Item(IDC_ONE)) << "the focus stays with the control that had it";

    // Through the dialog's keyboard handling, and dispatched without it.
    Key(VK_TAB, u'\t');
    Key(VK_SPACE, u' ');
    Key(VK_RETURN, u'\r');
    Key(VK_ESCAPE, 0x1B);
    Click(Item(IDC_ONE), {2, 2}, {2, 2});
    PostMessageW(Item(IDC_EDIT), WM_CHAR, u'x', 0);
    Pump();
    PostMessageW(Item(IDC_EDIT), WM_CHAR, u'y', 0);
    PostMessageW(Item(IDC_ONE), WM_LBUTTONDOWN, 1, MAKELPARAM(2, 2));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // Nothing at all may be logged: no focus change, command, character or click.
    EXPECT_TRUE(OkSequence({}, "input to a disabled dialog"));
    EXPECT_EQ(GetFocus(), Item(IDC_ONE));
    EXPECT_EQ(Text(Item(IDC_EDIT)), u"");

    // Dispatched without the keyboard handling, its other messages still arrive.
    PostMessageW(dlg, kPosted, 7, 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // Only the dialog's own posted message may arrive. Input was swallowed, but other messages are
    // not.
    const message other[] = {{Role::Dialog, kPosted, 7}};
    EXPECT_TRUE(OkSequence(other, "a posted message to a disabled dialog"));

    // TRUE here means it was disabled before the call.
    EXPECT_TRUE(EnableWindow(dlg, TRUE)) << "it was disabled";
    Key(VK_TAB, u'\t');
    // WM_ENABLE comes first, and then Tab moves the focus from Un exactly as in the tab test.
    std::vector<message> enabled = {{Role::Dialog, WM_ENABLE, TRUE}};
    for (const message& m : TabFromTo(Role::One, Role::Edit, false)) enabled.push_back(m);
    EXPECT_TRUE(OkSequence(enabled, "enabled again, Tab"));
}

// Found while writing these tests: IsDialogMessageW on a disabled dialog swallows every message
// for it, not only input, so a loop that gives it all its messages (as Windows allows: what it
// does not handle it dispatches) loses the dialog's timer and posted messages.
TEST_F(DialogManager, ADisabledDialogStillGetsItsOtherMessagesThroughIsDialogMessage) {
    const HWND dlg = MakeDialog(IDD_BUTTONS);
    ASSERT_NE(dlg, nullptr);
    EnableWindow(dlg, FALSE);
    message_log::Clear();
    PostMessageW(dlg, kPosted, 7, 0);
    PostMessageW(Item(IDC_EDIT), kPosted, 8, 0);
    // Pump goes through IsDialogMessageW, which must pass the posted messages on even while the
    // dialog is disabled.
    Pump();
    // Both the dialog's message and the control's must arrive, in the order they were posted.
    const message expected[] = {{Role::Dialog, kPosted, 7}, {Role::Edit, kPosted, 8}};
    EXPECT_TRUE(OkSequence(expected, "posted messages through IsDialogMessageW"));
}

}  // namespace
