// The edit box on the null driver: the shared table of key and mouse sequences, the keys it
// leaves to the dialog, its scrolling and its blinking caret.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "edit_script.h"
#include "kernel_testing.h"
#include "test_dialog.h"
#include "user_tests_res.h"

namespace {

using edit_script::Key;
using test_support::TestDialog;

std::u16string TextOf(HWND h) {
    WCHAR buffer[256];
    const int n = GetWindowTextW(h, buffer, 256);
    return std::u16string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

// Counts the EN_CHANGE notifications carrying this box's control id among the commands the dialog
// has recorded. Start clears that record, so the count covers only what happened since the last
// Start.
int EditChanges(HWND edit) {
    int n = 0;
    for (WPARAM w : TestDialog::commands) {
        if (LOWORD(w) == GetDlgCtrlID(edit) && HIWORD(w) == EN_CHANGE) ++n;
    }
    return n;
}

// Indexes the table by Key's enumerator value, so the entries must stay in the same order as Key's
// enumerators. A Key added without an entry here would read past the end of the table.
WPARAM VirtualKey(Key key) {
    // In Key's order.
    static constexpr WPARAM kKeys[] = {VK_LEFT,   VK_RIGHT, VK_HOME, VK_END, VK_BACK, VK_DELETE,
                                       VK_INSERT, 'A',      'C',     'V',    'X',     'Z'};
    return kKeys[static_cast<int>(key)];
}

// The messages the display posts for one key with its modifiers: the modifiers down around
// it, and the character it types, if any.
void PostKey(TestDialog& d, HWND to, WPARAM vk, unsigned modifiers, WPARAM typed) {
    // Modifiers go down before the key and come up after it, in reverse order. The typed character
    // sits between WM_KEYDOWN and WM_KEYUP, where a translated key message would put it. A zero vk
    // or typed value leaves out that message.
    const bool shift = modifiers & edit_script::kShift, control = modifiers & edit_script::kControl;
    if (shift) d.Post(to, WM_KEYDOWN, VK_SHIFT);
    if (control) d.Post(to, WM_KEYDOWN, VK_CONTROL);
    if (vk != 0) d.Post(to, WM_KEYDOWN, vk);
    if (typed != 0) d.Post(to, WM_CHAR, typed);
    if (vk != 0) d.Post(to, WM_KEYUP, vk);
    if (control) d.Post(to, WM_KEYUP, VK_CONTROL);
    if (shift) d.Post(to, WM_KEYUP, VK_SHIFT);
}

// The test dialog's edit box, given the table's input through the queue.
class UserBox : public edit_script::Box {
public:
    // Focus is given first so that the box owns the caret when its text and selection are set. The
    // commands are cleared only after Pump has handled the queue, so the EN_CHANGE that
    // SetWindowTextW causes is not counted as the table's input.
    void Start(const std::u16string& text, int selStart, int selEnd) override {
        SetFocus(edit_);
        SetWindowTextW(edit_, text.c_str());
        SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(selStart), selEnd);
        dialog_.Pump();
        TestDialog::commands.clear();
    }
    // Lower-case letters and digits also get a virtual key: 'b' becomes 'B' (0x42), and a digit's
    // code is its own character. Any other character, including an upper-case letter, is posted as
    // WM_CHAR alone, with no key messages.
    void Type(const std::u16string& text) override {
        for (char16_t c : text) {
            const bool letterOrDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
            const WPARAM vk = letterOrDigit ? (c >= u'a' ? c - u'a' + u'A' : c) : 0;
            PostKey(dialog_, edit_, vk, edit_script::kNone, c);
        }
        dialog_.Pump();
    }
    // Backspace also types '\b'. A letter held with Control types its control character: Ctrl+Z
    // gives 'Z' - 'A' + 1 = 26, and Ctrl+A gives 1.
    void Press(Key key, unsigned modifiers) override {
        const WPARAM vk = VirtualKey(key);
        WPARAM typed = 0;
        if (key == Key::Backspace) typed = u'\b';
        if (vk >= 'A' && vk <= 'Z' && (modifiers & edit_script::kControl)) typed = vk - 'A' + 1;
        PostKey(dialog_, edit_, vk, modifiers, typed);
        dialog_.Pump();
    }
    // The button-down message carries MK_LBUTTON, but the button-up does not, because the button
    // is no longer held; Shift is reported on both when asked for.
    void Click(int textX, bool shift) override {
        const WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
        dialog_.Post(edit_, WM_LBUTTONDOWN, keys, At(textX));
        dialog_.Post(edit_, WM_LBUTTONUP, shift ? MK_SHIFT : 0, At(textX));
        dialog_.Pump();
    }
    // Posts the sequence that a real double click produces: down, up, double-click, up.
    void DoubleClick(int textX) override {
        dialog_.Post(edit_, WM_LBUTTONDOWN, MK_LBUTTON, At(textX));
        dialog_.Post(edit_, WM_LBUTTONUP, 0, At(textX));
        dialog_.Post(edit_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(textX));
        dialog_.Post(edit_, WM_LBUTTONUP, 0, At(textX));
        dialog_.Pump();
    }
    // Pumping after the button-down lets the box take the press and anchor the selection before
    // the move and release arrive.
    void Drag(int fromX, int toX) override {
        dialog_.Post(edit_, WM_LBUTTONDOWN, MK_LBUTTON, At(fromX));
        dialog_.Pump();
        dialog_.Post(edit_, WM_MOUSEMOVE, MK_LBUTTON, At(toX));
        dialog_.Post(edit_, WM_LBUTTONUP, 0, At(toX));
        dialog_.Pump();
    }
    void SetClipboard(const std::u16string& text) override {
        user::CurrentDriver().setClipboardText(text);
    }
    std::u16string Clipboard() override { return user::CurrentDriver().clipboardText(); }
    // Returns one entry for each caret position, from 0 through size, measured as the width of the
    // text before that position in the dialog's font. With the null driver's 5-pixel characters,
    // "12" gives 0, 5, 10.
    std::vector<int> CaretOffsets() override {
        const user::Font font = user::Snapshot(dialog_.Handle()).font;
        const std::u16string text = TextOf(edit_);
        std::vector<int> x;
        for (std::size_t i = 0; i <= text.size(); ++i)
            x.push_back(user::CurrentDriver().textWidth(font, text.substr(0, i)));
        return x;
    }
    // Checks that the selection the box draws agrees with EM_GETSEL, which packs the start into
    // the low word and the end into the high word.
    edit_script::State Now() override {
        const user::ControlSnapshot c = dialog_.Shown(edit_);
        const DWORD sel = static_cast<DWORD>(SendMessageW(edit_, EM_GETSEL, 0, 0));
        EXPECT_EQ(c.selStart, LOWORD(sel));
        EXPECT_EQ(c.selEnd, HIWORD(sel));
        return {TextOf(edit_), LOWORD(sel), HIWORD(sel), c.caret};
    }
    int Changes() override { return EditChanges(edit_); }

    TestDialog& Dialog() { return dialog_; }
    HWND Edit() const { return edit_; }

private:
    // A point on the text line in the box's own coordinates, as it is scrolled now.
    LPARAM At(int textX) {
        const user::ControlSnapshot c = dialog_.Shown(edit_);
        const int x = user::kEditMarginX - c.scroll + textX;
        EXPECT_GE(x, 0) << "the point lies in the box";
        EXPECT_LT(x, c.rect.width) << "the point lies in the box";
        return MAKELPARAM(x, c.rect.height / 2);
    }

    TestDialog dialog_;
    // Relies on dialog_ being declared before edit_, so that the dialog already exists when Item
    // is called here.
    HWND edit_ = dialog_.Item(IDC_BOX);
};

class EditScript : public ::testing::TestWithParam<edit_script::Case> {};

// After the case has been played, every command the dialog received must be EN_CHANGE, and the
// focus must still be on the box.
TEST_P(EditScript, LeavesTheTextCaretAndSelection) {
    const edit_script::Case& c = GetParam();
    UserBox box;
    edit_script::Play(box, c);
    EXPECT_EQ(box.Now(), c.expected);
    EXPECT_EQ(box.Changes(), c.changes) << "one EN_CHANGE for each change of the text";
    if (c.clipboard) {
        EXPECT_EQ(box.Clipboard(), *c.clipboard);
    }
    EXPECT_EQ(GetFocus(), box.Edit());
    for (WPARAM w : TestDialog::commands)
        EXPECT_EQ(HIWORD(w), EN_CHANGE)
            << "the box's keys are not the dialog's: command " << LOWORD(w);
}

// Each generated test takes its case's name, so case names must be unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(Table, EditScript, ::testing::ValuesIn(edit_script::Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab, Enter and Escape go on to the dialog from the box; the keys the box takes do not.
TEST(EditBox, LeavesTabEnterAndEscapeToTheDialog) {
    const struct {
        const char* name;
        WPARAM vk;
        WPARAM typed;
        WPARAM command;  // 0: none
        int focus;       // where the focus is afterwards
    } kCases[] = {
        {"Enter", VK_RETURN, u'\r', MAKEWPARAM(IDOK, BN_CLICKED), IDC_BOX},
        {"Escape", VK_ESCAPE, 0x1B, MAKEWPARAM(IDCANCEL, BN_CLICKED), IDC_BOX},
        {"Tab", VK_TAB, u'\t', 0, IDC_FIRST},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        UserBox box;
        box.Start(u"12", 1, 1);
        PostKey(box.Dialog(), box.Edit(), k.vk, edit_script::kNone, k.typed);
        box.Dialog().Pump();
        const std::vector<WPARAM> expected =
            k.command ? std::vector<WPARAM>{k.command} : std::vector<WPARAM>{};
        EXPECT_EQ(TestDialog::commands, expected);
        EXPECT_EQ(GetFocus(), box.Dialog().Item(k.focus));
        EXPECT_EQ(TextOf(box.Edit()), u"12") << "the box typed nothing";
    }
}

// Typing "3" makes "123". The program then replaces the text with "5", and Ctrl+Z afterwards
// leaves "5" with the caret at 0.
TEST(EditBox, ANewTextFromTheProgramCannotBeUndone) {
    UserBox box;
    box.Start(u"12", 2, 2);
    box.Type(u"3");
    SetWindowTextW(box.Edit(), u"5");  // as the one-second refresh writes the counter
    box.Press(Key::Z, edit_script::kControl);
    EXPECT_EQ(box.Now(), edit_script::Caret(u"5", 0));
}

// The null driver's characters are 5 pixels wide; the box's text area is 79 pixels.
TEST(EditBox, ScrollsOnlyAsFarAsTheCaretNeeds) {
    UserBox box;
    const HWND edit = box.Edit();
    auto scroll = [&] { return box.Dialog().Shown(edit).scroll; };
    const int area = box.Dialog().Shown(edit).rect.width - 2 * user::kEditMarginX;
    ASSERT_EQ(area, 79);

    box.Start(u"12", 2, 2);
    EXPECT_EQ(scroll(), 0) << "a text that fits";
    box.Start(edit_script::kLong, 40, 40);
    // A caret at offset 40 sits at 200 pixels. Scrolling by 200 - 79 + 1 = 122 puts it at x 78,
    // the last column of the 79-pixel text area.
    EXPECT_EQ(scroll(), 200 - area + 1) << "the caret at the right edge";
    for (int i = 0; i < 5; ++i) box.Press(Key::Left, edit_script::kNone);
    EXPECT_EQ(scroll(), 122) << "a caret still in view moves nothing";
    box.Press(Key::Home, edit_script::kNone);
    EXPECT_EQ(scroll(), 0);
    for (int i = 0; i < 15; ++i) box.Press(Key::Right, edit_script::kNone);
    EXPECT_EQ(scroll(), 0) << "caret at 75 pixels, in view";
    box.Press(Key::Right, edit_script::kNone);
    // The 16th character puts the caret at 80 pixels. A scroll of 80 - 79 + 1 = 2 brings it back
    // to the last column, 78.
    EXPECT_EQ(scroll(), 80 - area + 1) << "one character further: just far enough";
    box.Press(Key::End, edit_script::kNone);
    for (int i = 0; i < 16; ++i) box.Press(Key::Left, edit_script::kNone);
    EXPECT_EQ(scroll(), 120) << "the caret past the left edge: just far enough back";
    box.Press(Key::End, edit_script::kNone);
    box.Press(Key::Backspace, edit_script::kNone);
    // After Backspace the caret is at 195 pixels. A scroll of 196 - 79 = 117 puts it at 78, the
    // right edge, so the scroll shrinks instead of staying at 122.
    EXPECT_EQ(scroll(), 196 - area) << "a shorter text keeps its end at the right edge";

    // Start is called again after the style change so that the box sets its text anew and works
    // out the scroll under right alignment.
    SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | ES_RIGHT);
    box.Start(u"12", 2, 2);
    // "12" with its caret is 11 pixels wide, so the expected scroll of 11 - 79 = -68 is negative
    // and shifts the text to the right.
    EXPECT_EQ(scroll(), 11 - area) << "right-aligned: the text's end, caret included, at the right";
}

// 500 ms last 25 ms here.
struct ScaledClock {
    // With the scale at 0.05, each wait runs twenty times faster. The destructor puts the scale
    // back even when an ASSERT leaves the test early.
    ScaledClock() { kernel::testing::SetTimeScale(0.05); }
    ~ScaledClock() { kernel::testing::SetTimeScale(1.0); }
};

// Takes messages for `ms` (scaled), as the modal loop does; the box's timer messages among them.
int PumpFor(TestDialog& d, HWND edit, UINT ms, std::vector<bool>* shown = nullptr) {
    // A thread timer, with no window, marks the end of the wait: its WM_TIMER ends the loop.
    // Messages are handed first to IsDialogMessageW, as in a modal loop. The shown vector records
    // the caret's visibility after every message addressed to the box, not only after timer
    // messages.
    const UINT_PTR stop = SetTimer(nullptr, 0, ms, nullptr);
    int ticks = 0;
    for (;;) {
        MSG msg;
        GetMessageW(&msg, nullptr, 0, 0);
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == stop) break;
        if (msg.message == WM_TIMER && msg.hwnd == edit) ++ticks;
        if (!IsDialogMessageW(d.Handle(), &msg)) DispatchMessageW(&msg);
        if (shown && msg.hwnd == edit) shown->push_back(d.Shown(edit).caretVisible);
    }
    KillTimer(nullptr, stop);
    return ticks;
}

TEST(EditBox, TheCaretBlinksOnlyWhileTheBoxHasTheFocus) {
    ScaledClock scaled;
    UserBox box;
    TestDialog& d = box.Dialog();
    const HWND edit = box.Edit();
    ASSERT_EQ(GetFocus(), d.Item(IDC_FIRST));
    SetWindowTextW(edit, u"5");  // as the refresh writes the counter
    EXPECT_EQ(PumpFor(d, edit, 2000), 0) << "no timer for a box without the focus";
    EXPECT_FALSE(d.Shown(edit).caretVisible);

    SetFocus(edit);
    EXPECT_TRUE(d.Shown(edit).caretVisible) << "shown at once";
    std::vector<bool> shown;
    const int ticks = PumpFor(d, edit, 2600, &shown);
    EXPECT_GE(ticks, 2) << "about one a period";
    EXPECT_LE(ticks, 6);
    // Expects each recorded message to the box to flip the caret, which holds only while timer
    // ticks are the only messages the box receives here.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << "tick " << i;

    // Whatever the caret did last, a key shows it again.
    for (int i = 0; i < 20 && d.Shown(edit).caretVisible; ++i) PumpFor(d, edit, 300);
    ASSERT_FALSE(d.Shown(edit).caretVisible) << "it blinks off";
    box.Press(Key::Left, edit_script::kNone);
    EXPECT_TRUE(d.Shown(edit).caretVisible);

    // Moving the focus away must hide the caret at once and stop the box's timer.
    SetFocus(d.Item(IDC_SECOND));
    EXPECT_FALSE(d.Shown(edit).caretVisible);
    EXPECT_EQ(PumpFor(d, edit, 2000), 0) << "the timer went with the focus";
}

}  // namespace
