// The edit box's table once more, given as desktop input to the dialog on the display: keys
// with their modifiers, clicks, drags and double clicks reach the box through the queue, and
// the box measures its text as the display draws it.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <algorithm>
#include <string>
#include <thread>

#include "display_fixture.h"
#include "display_testing.h"
#include "edit_script.h"
#include "edit_script_qt.h"
#include "resource.h"
#include "user_driver.h"

namespace test_support {
namespace {

using edit_script::QtKey;
using edit_script::QtKeyText;

class EditOnTheDisplay : public DisplayTest,
                         public edit_script::Box,
                         public ::testing::WithParamInterface<edit_script::Case> {
protected:
    // Start builds a fresh dialog for each case and works on its counter edit box. It focuses the
    // box before the text and selection are set. It settles, then empties commands_ so that the
    // EN_CHANGE from SetWindowTextW is not counted by Changes.
    void Start(const std::u16string& text, int selStart, int selEnd) override {
        MakeDialog();
        edit_ = Item(IDC_COUNTER);
        SetFocus(edit_);
        SetWindowTextW(edit_, text.c_str());
        // EM_SETSEL takes the start in wParam and the end in lParam, so equal ends place a plain
        // caret: (2, 2) puts it after the second character.
        SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(selStart), selEnd);
        Settle();
        commands_.clear();
    }
    void Type(const std::u16string& text) override {
        // Qualified, because this class's own Type override hides the fixture's Type(QWindow*,
        // QString) from plain name lookup.
        DisplayTest::Type(Widget(), QString::fromStdU16String(text));
        Handled();
    }
    void Press(edit_script::Key key, unsigned modifiers) override {
        QWindow* w = Widget();
        Qt::KeyboardModifiers mods;
        const bool shift = modifiers & edit_script::kShift;
        const bool control = modifiers & edit_script::kControl;
        // As a person types it: the modifiers first, and let go of last.
        if (shift) KeyDown(w, Qt::Key_Shift, {}, mods |= Qt::ShiftModifier);
        if (control) KeyDown(w, Qt::Key_Control, {}, mods |= Qt::ControlModifier);
        KeyDown(w, QtKey(key), QtKeyText(key, modifiers), mods);
        KeyUp(w, QtKey(key), QtKeyText(key, modifiers), mods);
        // Modifiers are released in the reverse order, each dropping its flag as it goes up.
        // Shift+Control+End runs Shift (Shift), Control (Shift|Control), End down and up
        // (Shift|Control), Control up (Shift), Shift up (none).
        if (control) KeyUp(w, Qt::Key_Control, {}, mods &= ~Qt::ControlModifier);
        if (shift) KeyUp(w, Qt::Key_Shift, {}, mods &= ~Qt::ShiftModifier);
        Handled();
    }
    void Click(int textX, bool shift) override {
        // The point is taken from the scroll as it stands before the press, and both press and
        // release carry the same modifiers.
        const QPoint at = At(textX);
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
        Handled();
    }
    void DoubleClick(int textX) override {
        // This is the sequence Qt itself gives: a second press, then the double click event, then
        // the release.
        const QPoint at = At(textX);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        Handled();
    }
    void Drag(int fromX, int toX) override {
        // Both ends are found before the press, so they use the scroll from before the drag moves
        // anything.
        const QPoint from = At(fromX), to = At(toX);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Qt reports the way there in steps; the box goes where the last one went.
        for (int i = 1; i <= 4; ++i) {
            // With from at x 10 and to at x 50 the moves land at 20, 30, 40 and 50. When i is 4
            // the step is exactly to.
            Mouse(QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
        }
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        Handled();
    }
    void SetClipboard(const std::u16string& text) override {
        user::CurrentDriver().setClipboardText(text);
    }
    std::u16string Clipboard() override { return user::CurrentDriver().clipboardText(); }
    // Measured in the font the display draws the dialog with.
    std::vector<int> CaretOffsets() override {
        // horizontalAdvance of each prefix gives the caret's x after i characters. The vector has
        // one entry more than the text has characters, and its first entry is 0.
        const QFontMetrics metrics(display::testing::FontOf(dlg_));
        const QString text = QString::fromStdU16String(TextOf(edit_));
        std::vector<int> x;
        for (int i = 0; i <= text.size(); ++i) x.push_back(metrics.horizontalAdvance(text.left(i)));
        return x;
    }
    edit_script::State Now() override {
        const DWORD sel = static_cast<DWORD>(SendMessageW(edit_, EM_GETSEL, 0, 0));
        // EM_GETSEL packs the start in the low word and the end in the high word. It does not tell
        // which end holds the caret, so that comes from the display's snapshot.
        return {TextOf(edit_), LOWORD(sel), HIWORD(sel), Shown().caret};
    }
    int Changes() override {
        // Since Start emptied commands_, this counts only the EN_CHANGE notifications the script's
        // own input produced.
        return static_cast<int>(
            std::count_if(commands_.begin(), commands_.end(), [](const Seen& s) {
                return s.message == WM_COMMAND && s.wParam == MAKEWPARAM(IDC_COUNTER, EN_CHANGE);
            }));
    }

    user::ControlSnapshot Shown() const {
        for (const user::ControlSnapshot& c : user::Snapshot(dlg_).controls) {
            if (c.handle == edit_) return c;
        }
        // A default snapshot if the box is not listed; its caret and scroll are then whatever that
        // default holds.
        return {};
    }
    // A point on the text line, in the widget, as the box is scrolled now.
    QPoint At(int textX) {
        const QRect box = RectOf(edit_);
        // Text x is turned into box x by the margin and the current scroll. With a scroll of 30,
        // text x 40 lies kEditMarginX + 10 from the box's left.
        const int x = user::kEditMarginX - Shown().scroll + textX;
        EXPECT_GE(x, 0) << "the point lies in the box";
        EXPECT_LT(x, box.width()) << "the point lies in the box";
        return box.topLeft() + QPoint(x, box.height() / 2);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWindow* w = Widget();
        // A move has no button that caused it, so it reports NoButton. A press or release names
        // the left button, and buttons tells what is still held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, mods);
        QCoreApplication::sendEvent(w, &e);
    }
    // Until all that the step gave has been taken and handled: F24, which nothing here heeds,
    // comes after it.
    void Handled() {
        // Only the key-down is sent; the search below looks for WM_KEYDOWN alone.
        KeyDown(Widget(), Qt::Key_F24);
        // The search starts at seen_, so an F24 from an earlier step cannot end this wait. A
        // failure here returns from Handled only.
        ASSERT_TRUE(Pump([&] {
            return std::any_of(
                input_.begin() + static_cast<std::ptrdiff_t>(seen_), input_.end(),
                [](const Seen& s) { return s.message == WM_KEYDOWN && s.wParam == kVkF24; });
        }));
        // The next step searches only what arrives after this point.
        seen_ = input_.size();
    }

    // The wParam the F24 key-down carries in input_.
    static constexpr WPARAM kVkF24 = 0x87;
    HWND edit_ = nullptr;
    // Position in input_ up to which earlier F24 markers have been used.
    std::size_t seen_ = 0;
};

TEST_P(EditOnTheDisplay, LeavesTheTextCaretAndSelection) {
    const edit_script::Case& c = GetParam();
    // Play drives the case through this class's Box overrides, each step waiting in Handled.
    edit_script::Play(*this, c);
    EXPECT_EQ(Now(), c.expected);
    EXPECT_EQ(Changes(), c.changes);
    if (c.clipboard) {
        EXPECT_EQ(Clipboard(), *c.clipboard);
    }
    // Every command the dialog saw must be the box's EN_CHANGE: no button click, IDOK or IDCANCEL
    // came from the editing.
    for (const Seen& s : commands_)
        EXPECT_EQ(s.wParam, MAKEWPARAM(IDC_COUNTER, EN_CHANGE)) << "nothing for the dialog: " << s;
}

INSTANTIATE_TEST_SUITE_P(Table, EditOnTheDisplay, ::testing::ValuesIn(edit_script::Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// While a button's handler holds the user interface thread, the desktop clicks into the box and
// edits: all of it is applied afterwards, in order.
TEST_F(DisplayTest, EditingGivenWhileBusyIsAppliedAfterwards) {
    MakeDialog();
    QWindow* w = Widget();
    const HWND edit = Item(IDC_COUNTER);
    SetWindowTextW(edit, u"0");
    const QPoint inBox = RectOf(edit).center();
    bool busy = false;
    // Starts true, so the EXPECT_FALSE below fails if the handler never ran.
    bool queuedWhileBusy = true;
    onMessage_ = [&](HWND, UINT msg, WPARAM wParam, LPARAM) {
        // Acts only on the first Plus click; busy keeps a second click from starting another
        // desktop thread.
        if (msg != WM_COMMAND || wParam != MAKEWPARAM(IDC_PLUS, BN_CLICKED) || busy) return;
        busy = true;
        // Obtained here first, so the default devices the event constructors pick up already exist
        // on this thread before the desktop thread builds events.
        QPointingDevice::primaryPointingDevice();
        QInputDevice::primaryKeyboard();
        std::thread desktop([&] {
            auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
                // postEvent from another thread only queues the event, and Qt delivers it once
                // this thread goes back to its loop.
                QCoreApplication::postEvent(
                    w, new QMouseEvent(type, inBox, w->mapToGlobal(inBox), Qt::LeftButton, buttons,
                                       Qt::NoModifier));
            };
            auto key = [&](QEvent::Type type, int k, const QString& text, Qt::KeyboardModifiers m) {
                QCoreApplication::postEvent(w, new QKeyEvent(type, k, m, text));
            };
            // The click focuses the box and Ctrl+A selects "0". Typing 4 and 2 gives "42", Left
            // puts the caret between them, and Backspace removes the 4. That leaves "2" with the
            // caret at 0, which is what the end of the test expects.
            mouse(QEvent::MouseButtonPress, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, Qt::NoButton);
            key(QEvent::KeyPress, Qt::Key_Control, {}, Qt::ControlModifier);
            // The text is the control character that Ctrl+A gives, as the desktop would send it.
            key(QEvent::KeyPress, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
            key(QEvent::KeyRelease, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
            key(QEvent::KeyRelease, Qt::Key_Control, {}, Qt::NoModifier);
            for (const char* c : {"4", "2"}) {
                key(QEvent::KeyPress, Qt::Key_0 + (c[0] - '0'), c, Qt::NoModifier);
                key(QEvent::KeyRelease, Qt::Key_0 + (c[0] - '0'), c, Qt::NoModifier);
            }
            key(QEvent::KeyPress, Qt::Key_Left, {}, Qt::NoModifier);
            key(QEvent::KeyRelease, Qt::Key_Left, {}, Qt::NoModifier);
            key(QEvent::KeyPress, Qt::Key_Backspace, "\b", Qt::NoModifier);
            key(QEvent::KeyRelease, Qt::Key_Backspace, "\b", Qt::NoModifier);
        });
        desktop.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // still busy
        MSG peek;
        // PM_NOREMOVE only looks. A message other than a timer here would mean some of the
        // desktop's input reached the queue while the handler held the thread.
        queuedWhileBusy =
            PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE) && peek.message != WM_TIMER;
    };
    Click(w, RectOf(Item(IDC_PLUS)).center());
    // The posted input is applied only once the handler returns and this loop runs again.
    ASSERT_TRUE(Pump([&] { return TextOf(edit) == u"2"; }));
    EXPECT_FALSE(queuedWhileBusy) << "nothing reaches the queue while the thread does not wait";
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 0));
}

}  // namespace
}  // namespace test_support
