// The controls on the in-memory window system: a push button's click, and an edit box's typing,
// selection and text, with the notifications each sends its dialog.
#include <optional>
#include <string>
#include <vector>

#include "window_test.h"

namespace {

using test_support::Command;
using test_support::kOptional;
using test_support::message;
using test_support::OkSequence;
using test_support::Role;
using test_support::Win;
namespace message_log = test_support::message_log;

// The fixture gives the dialog, item, click, text and selection helpers these tests use.
class Controls : public test_support::WindowTest {};

TEST_F(Controls, APushButtonClicksWhenReleasedOverItOnly) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    const HWND one = Item(IDC_ONE);
    const RECT r = RectOf(one);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // With more than 2 pixels each way, the corner points (0, 0) and (w − 1, h − 1) differ from
    // the middle.
    ASSERT_GT(w, 2);
    ASSERT_GT(h, 2);
    std::optional<LPARAM> from;
    // Records the lParam of each WM_COMMAND and gives no answer of its own, so the default
    // handling goes on.
    message_log::React([&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<INT_PTR> {
        if (m == WM_COMMAND) from = l;
        return std::nullopt;
    });
    // Release points are in the button's own coordinates. The right and bottom edges are
    // exclusive, so w − 1 is on the button and w is just off it.
    const struct {
        const char* what;
        POINT up;
        bool clicked;
    } cases[] = {
        {"in the middle", {w / 2, h / 2}, true},
        {"on its top left pixel", {0, 0}, true},
        {"on its bottom right pixel", {w - 1, h - 1}, true},
        {"just right of it", {w, h / 2}, false},
        {"just below it", {w / 2, h}, false},
        {"just left of it", {-1, h / 2}, false},
        {"just above it", {w / 2, -1}, false},
        {"far away", {-300, 500}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The focus goes back to the edit box each time, so every press must take it again and log
        // the same focus change.
        SetFocus(Item(IDC_EDIT));
        message_log::Clear();
        from.reset();
        // The press is always in the middle. Only the release point varies.
        Click(one, {w / 2, h / 2}, c.up);
        // The press takes the focus, whatever the release does.
        std::vector<message> expected = {
            {Role::One, WM_LBUTTONDOWN, 1},
            {Role::Edit, WM_KILLFOCUS, Win(Role::One)},
            {Role::One, WM_SETFOCUS, Win(Role::Edit)},
            {Role::One, WM_LBUTTONUP, 0},
        };
        if (c.clicked) expected.push_back({Role::Dialog, WM_COMMAND, Command(IDC_ONE, BN_CLICKED)});
        EXPECT_TRUE(OkSequence(expected, c.what));
        EXPECT_EQ(GetFocus(), one);
        if (c.clicked) {
            // The notification's lParam must be the button's own handle.
            EXPECT_EQ(from, reinterpret_cast<LPARAM>(one)) << "the notification names its button";
        }
    }

    // A disabled button takes no click at all.
    SetFocus(Item(IDC_EDIT));
    message_log::Clear();
    // On a disabled button neither the press nor the release logs anything, and the focus stays
    // where it was.
    Click(Item(IDC_OFF), {2, 2}, {2, 2});
    EXPECT_TRUE(OkSequence({}, "a click on a disabled button"));
    EXPECT_EQ(GetFocus(), Item(IDC_EDIT));
}

TEST_F(Controls, APushButtonClicksOnBmClickAndOnASpaceCharacter) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    const struct {
        const char* what;
        UINT msg;
        WPARAM wParam;
        bool clicked;
    } cases[] = {
        {"BM_CLICK", BM_CLICK, 0, true},
        {"a space", WM_CHAR, u' ', true},
        {"a letter", WM_CHAR, u'a', false},
        {"a carriage return", WM_CHAR, u'\r', false},
        {"the space key going down", WM_KEYDOWN, VK_SPACE, false},
        {"the space key coming up", WM_KEYUP, VK_SPACE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        message_log::Clear();
        // Sent straight to the button, bypassing the dialog's key handling, so only the button's
        // own reaction is tested.
        SendMessageW(Item(IDC_ONE), c.msg, c.wParam, 0);
        // Key down and key up alone give no click here. Only WM_CHAR with a space does.
        std::vector<message> expected = {{Role::One, c.msg, c.wParam}};
        if (c.clicked) expected.push_back({Role::Dialog, WM_COMMAND, Command(IDC_ONE, BN_CLICKED)});
        EXPECT_TRUE(OkSequence(expected, c.what));
    }
}

TEST_F(Controls, AnEditBoxTypesOverItsSelectionAndSaysEachChange) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    const HWND edit = Item(IDC_EDIT);
    const struct {
        const char* what;
        std::u16string text;
        int selStart, selEnd;
        std::u16string typed;
        std::u16string result;
        std::pair<int, int> selection;
    } cases[] = {
        {"a letter at the caret", u"abc", 1, 1, u"X", u"aXbc", {2, 2}},
        {"a letter over the selection", u"abcdef", 1, 4, u"X", u"aXef", {2, 2}},
        {"letters at the end", u"ab", 2, 2, u"cd", u"abcd", {4, 4}},
        {"all selected, then typed over", u"123", 0, -1, u"45", u"45", {2, 2}},
        {"accented letters as they are", u"", 0, 0, u"\u00E9\u00E8", u"\u00E9\u00E8", {2, 2}},
        {"a backspace before the caret", u"abc", 2, 2, u"\b", u"ac", {1, 1}},
        {"a backspace over the selection", u"abcdef", 1, 4, u"\b", u"aef", {1, 1}},
        {"backspaces past the start", u"ab", 2, 2, u"\b\b\b", u"", {0, 0}},
        {"control characters are no text", u"abc", 3, 3, u"\r\x1B\t", u"abc", {3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowTextW(edit, c.text.c_str());
        // An end of −1 selects to the end of the text.
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
        message_log::Clear();
        std::vector<message> expected;
        std::u16string text = c.text;
        for (char16_t ch : c.typed) {
            SendMessageW(edit, WM_CHAR, ch, 0);
            expected.push_back({Role::Edit, WM_CHAR, ch});
            const std::u16string now = Text(edit);
            // A change is said; a key that changed nothing may say so too.
            const bool changed = now != text;
            if (changed || ch == u'\b') {
                expected.push_back({Role::Dialog, WM_COMMAND, Command(IDC_EDIT, EN_CHANGE),
                                    changed ? 0u : kOptional});
            }
            // Each character is judged against the text as the previous one left it.
            text = now;
        }
        EXPECT_TRUE(OkSequence(expected, c.what));
        EXPECT_EQ(Text(edit), c.result);
        EXPECT_EQ(Selection(edit), c.selection);
    }
}

// The cases run in order on the same box. The last one expects {4, 4} only because "a caret" left
// the caret at 4 before it.
TEST_F(Controls, AnEditBoxKeepsTheSelectionItIsGivenWithinItsText) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    const HWND edit = Item(IDC_EDIT);
    SetWindowTextW(edit, u"hello");
    const struct {
        const char* what;
        int start, end;
        std::pair<int, int> selection;
    } cases[] = {
        {"a part", 1, 3, {1, 3}},
        {"a part given backwards", 3, 1, {1, 3}},
        {"everything", 0, -1, {0, 5}},
        {"an end past the text", 2, 99, {2, 5}},
        {"a caret", 4, 4, {4, 4}},
        {"no selection, keeping the caret at its end", -1, 0, {4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        message_log::Clear();
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        // Only EM_SETSEL itself may be logged. Any EN_CHANGE would fail the check.
        const message expected[] = {{Role::Edit, EM_SETSEL, static_cast<WPARAM>(c.start)}};
        EXPECT_TRUE(OkSequence(expected, c.what)) << "a selection is no change";
        EXPECT_EQ(Selection(edit), c.selection);
    }
    EXPECT_EQ(Text(edit), u"hello");
}

TEST_F(Controls, SettingATextReplacesItAndAnEditBoxSaysSo) {
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    const HWND edit = Item(IDC_EDIT);
    SetWindowTextW(edit, u"hello");
    // This selection is set up so that the text replacement below can be seen to reset it to 0, 0.
    SendMessageW(edit, EM_SETSEL, 1, 4);
    message_log::Clear();
    EXPECT_TRUE(SetWindowTextW(edit, u"xyz"));
    EXPECT_EQ(Text(edit), u"xyz");
    EXPECT_EQ(GetWindowTextLengthW(edit), 3);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
    // Setting an empty text is also accepted and still notifies.
    EXPECT_TRUE(SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"")));
    EXPECT_EQ(Text(edit), u"");
    const message editText[] = {
        {Role::Edit, WM_SETTEXT, 0},
        {Role::Dialog, WM_COMMAND, Command(IDC_EDIT, EN_CHANGE)},
        {Role::Edit, WM_SETTEXT, 0},
        {Role::Dialog, WM_COMMAND, Command(IDC_EDIT, EN_CHANGE)},
    };
    // Each WM_SETTEXT on the edit box sends EN_CHANGE, including the one that makes it empty.
    EXPECT_TRUE(OkSequence(editText, "the edit box's text"));

    EXPECT_TRUE(SetWindowTextW(Item(IDC_ONE), u"Deux"));
    EXPECT_EQ(Text(Item(IDC_ONE)), u"Deux");
    // A button sends no notification for its text.
    const message buttonText[] = {{Role::One, WM_SETTEXT, 0}};
    EXPECT_TRUE(OkSequence(buttonText, "a button's text"));

    // A buffer too short for the text gets its start, always ended.
    WCHAR buffer[3] = {u'?', u'?', u'?'};
    // A 3-character buffer holds two characters and the terminator, and the call returns the 2
    // characters copied.
    EXPECT_EQ(GetWindowTextW(Item(IDC_ONE), buffer, 3), 2);
    EXPECT_EQ(std::u16string(buffer), u"De");
}

}  // namespace
