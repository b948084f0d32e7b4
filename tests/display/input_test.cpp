// Desktop input becomes our messages, in order, and reaches the controls only through the
// dialog keyboard handling and the controls themselves.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <string>

#include "display_fixture.h"
#include "resource.h"
#include "user_driver.h"

namespace test_support {
namespace {

// Keeps WM_KEYDOWN, WM_KEYUP and WM_CHAR, the messages numbered from WM_KEYDOWN to WM_CHAR, in
// their order.
std::vector<Seen> Keys(const std::vector<Seen>& all) {
    std::vector<Seen> keys;
    std::copy_if(all.begin(), all.end(), std::back_inserter(keys),
                 [](const Seen& s) { return s.message >= WM_KEYDOWN && s.message <= WM_CHAR; });
    return keys;
}

// Compares using Seen's own equality.
bool Has(const std::vector<Seen>& all, const Seen& s) {
    return std::find(all.begin(), all.end(), s) != all.end();
}

// The WM_COMMAND a dialog gets when the button with this id is clicked.
Seen Clicked(HWND dlg, int id) { return {dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)}; }

TEST_F(DisplayTest, TypingAndTabbingReachTheControlsInOrder) {
    MakeDialog();
    QWindow* w = Widget();
    const HWND plus = Item(IDC_PLUS), minus = Item(IDC_MINUS), edit = Item(IDC_COUNTER);
    // The first tab stop starts with the focus.
    ASSERT_EQ(GetFocus(), plus);

    Key(w, Qt::Key_Tab, "\t");
    Key(w, Qt::Key_Tab, "\t");
    // After the two tabs the focus is on the box, so "42", Backspace and "7" leave "47".
    Type(w, "42");
    Key(w, Qt::Key_Backspace, "\b");
    Type(w, "7");
    ASSERT_TRUE(Pump([&] { return TextOf(edit) == u"47"; }));
    Settle();

    // Each key goes to the focus as it is once the keys before it have been handled.
    const std::vector<Seen> expected = {
        {plus, WM_KEYDOWN, VK_TAB},  {plus, WM_CHAR, u'\t'},  {minus, WM_KEYUP, VK_TAB},
        {minus, WM_KEYDOWN, VK_TAB}, {minus, WM_CHAR, u'\t'}, {edit, WM_KEYUP, VK_TAB},
        {edit, WM_KEYDOWN, '4'},     {edit, WM_CHAR, u'4'},   {edit, WM_KEYUP, '4'},
        {edit, WM_KEYDOWN, '2'},     {edit, WM_CHAR, u'2'},   {edit, WM_KEYUP, '2'},
        {edit, WM_KEYDOWN, 0x08},    {edit, WM_CHAR, 0x08},   {edit, WM_KEYUP, 0x08},
        {edit, WM_KEYDOWN, '7'},     {edit, WM_CHAR, u'7'},   {edit, WM_KEYUP, '7'},
    };
    EXPECT_EQ(Keys(input_), expected);
    EXPECT_EQ(GetFocus(), edit);
}

// The two ways a desktop can report Shift+Tab.
struct ShiftTabCase {
    const char* name;
    bool shiftKeyEvents;  // false: Shift went down before our window had the keyboard
    friend void PrintTo(const ShiftTabCase& c, std::ostream* out) { *out << c.name; }
};

class ShiftTab : public DisplayTest, public ::testing::WithParamInterface<ShiftTabCase> {};

TEST_P(ShiftTab, MovesTheFocusBackwards) {
    MakeDialog();
    QWindow* w = Widget();
    ASSERT_EQ(GetFocus(), Item(IDC_PLUS));
    // In BacktabAlone only the modifier on the Backtab event says that Shift is held.
    if (GetParam().shiftKeyEvents) KeyDown(w, Qt::Key_Shift, {}, Qt::ShiftModifier);
    Key(w, Qt::Key_Backtab, {}, Qt::ShiftModifier);
    if (GetParam().shiftKeyEvents) KeyUp(w, Qt::Key_Shift, {}, Qt::NoModifier);
    ASSERT_TRUE(Pump(
        [&] { return GetFocus() == Item(IDC_COUNTER); }));  // from the first, round to the last
    Settle();
    // GetKeyState is negative while a key is down.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift is up again";
    const std::vector<Seen> keys = Keys(input_);
    const auto shift =
        std::find(keys.begin(), keys.end(), Seen{Item(IDC_PLUS), WM_KEYDOWN, VK_SHIFT});
    const auto tab = std::find(keys.begin(), keys.end(), Seen{Item(IDC_PLUS), WM_KEYDOWN, VK_TAB});
    ASSERT_NE(tab, keys.end());
    // If no Shift key-down was seen, shift is end() and the check fails, because tab was found
    // before end().
    EXPECT_LT(shift, tab) << "Shift goes down before Tab";
    // Exactly one Shift key-up in both cases, whether or not the desktop sent one.
    EXPECT_EQ(
        std::count_if(keys.begin(), keys.end(),
                      [](const Seen& s) { return s.message == WM_KEYUP && s.wParam == VK_SHIFT; }),
        1);
}

INSTANTIATE_TEST_SUITE_P(Shift, ShiftTab,
                         ::testing::Values(ShiftTabCase{"WithShiftKey", true},
                                           ShiftTabCase{"BacktabAlone", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// pressOn and releaseOn are control ids; clicked is what is expected for the control pressed.
struct ClickCase {
    const char* name;
    int pressOn;
    int releaseOn;
    bool clicked;  // BN_CLICKED for the control pressed
    friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }
};

class MouseClick : public DisplayTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MouseClick, ClicksAButtonOnlyWhenReleasedOverIt) {
    MakeDialog();
    QWindow* w = Widget();
    const ClickCase& c = GetParam();
    const HWND pressed = Item(c.pressOn), released = Item(c.releaseOn);
    Press(w, RectOf(pressed).center());
    Release(w, RectOf(released).center());
    // The release is awaited on the pressed control, not on the one under the mouse.
    ASSERT_TRUE(Pump([&] { return Has(input_, {pressed, WM_LBUTTONUP, 0}); }));
    Settle();
    // The release goes where the press went, wherever the mouse is by then.
    const std::vector<Seen> mouse = {{pressed, WM_LBUTTONDOWN, 0x0001}, {pressed, WM_LBUTTONUP, 0}};
    std::vector<Seen> seen;
    std::copy_if(input_.begin(), input_.end(), std::back_inserter(seen), [](const Seen& s) {
        return s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP;
    });
    EXPECT_EQ(seen, mouse);
    EXPECT_EQ(GetFocus(), pressed);
    // Only the pressed button may report a click. In DraggedOntoMinus the edit box was pressed, so
    // neither button is clicked.
    for (int id : {IDC_PLUS, IDC_MINUS}) {
        EXPECT_EQ(Has(commands_, Clicked(dlg_, id)), c.clicked && id == c.pressOn)
            << "button " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseClick,
    ::testing::Values(ClickCase{"ReleasedOverPlus", IDC_PLUS, IDC_PLUS, true},
                      ClickCase{"ReleasedOverMinus", IDC_MINUS, IDC_MINUS, true},
                      ClickCase{"DraggedOffPlus", IDC_PLUS, IDC_COUNTER, false},
                      ClickCase{"DraggedOntoMinus", IDC_COUNTER, IDC_MINUS, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With 0 tabs the focus is on Plus, 1 puts it on Minus and 2 on the edit box.
struct KeyCase {
    const char* name;
    int tabs;  // from "++", the first tab stop
    int key;
    const char* text;
    int command;
    friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class KeyCommand : public DisplayTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCommand, GivesTheDialogsCommand) {
    MakeDialog();
    QWindow* w = Widget();
    const KeyCase& c = GetParam();
    for (int i = 0; i < c.tabs; ++i) Key(w, Qt::Key_Tab, "\t");
    Key(w, c.key, c.text);
    const WPARAM want = MAKEWPARAM(c.command, BN_CLICKED);
    // Waits for the expected command, then settles so that any extra command would be counted too.
    ASSERT_TRUE(Pump([&] { return Has(commands_, {dlg_, WM_COMMAND, want}); }));
    Settle();
    // Counts every WM_COMMAND, whatever its id, so a second command from the same key fails the
    // test.
    const auto n = std::count_if(commands_.begin(), commands_.end(),
                                 [](const Seen& s) { return s.message == WM_COMMAND; });
    EXPECT_EQ(n, 1) << "one key, one command";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCommand,
    ::testing::Values(KeyCase{"SpaceOnPlus", 0, Qt::Key_Space, " ", IDC_PLUS},
                      KeyCase{"SpaceOnMinus", 1, Qt::Key_Space, " ", IDC_MINUS},
                      KeyCase{"EnterOnPlus", 0, Qt::Key_Return, "\r", IDC_PLUS},
                      KeyCase{"EnterInTheEditBox", 2, Qt::Key_Return, "\r", IDOK},
                      KeyCase{"KeypadEnterInTheEditBox", 2, Qt::Key_Enter, "\r", IDOK},
                      KeyCase{"Escape", 0, Qt::Key_Escape, "\x1b", IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

// fromRight of 20 lands on the caption's OK button; 200 lands on the title.
struct CaptionCase {
    const char* name;
    bool fullScreen;
    int fromRight;  // where the click lands, from the widget's right edge
    bool ok;
    friend void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }
};

class CaptionClick : public DisplayTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionClick, TheOkButtonGivesIdok) {
    MakeDialog(GetParam().fullScreen);
    QWindow* w = Widget();
    // Halfway down the caption strip at the top of the widget.
    const QPoint at(w->width() - GetParam().fromRight, kCaption / 2);
    Click(w, at);
    Type(w, "x");  // something that surely comes after the click
    // The focus is still on Plus, and the click is known to be handled once the letter has arrived
    // there.
    ASSERT_TRUE(Pump([&] { return Has(input_, {Item(IDC_PLUS), WM_CHAR, u'x'}); }));
    EXPECT_EQ(Has(commands_, {dlg_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)}), GetParam().ok);
    EXPECT_FALSE(Has(input_, {dlg_, WM_LBUTTONDOWN, 0x0001}))
        << "the caption is not the client area";
}

INSTANTIATE_TEST_SUITE_P(Frames, CaptionClick,
                         ::testing::Values(CaptionCase{"TemplateSizeOk", false, 20, true},
                                           CaptionCase{"FullScreenOk", true, 20, true},
                                           CaptionCase{"FullScreenTitle", true, 200, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Delivered at once with sendEvent, in the same order as the calls.
void SendMouse(QWindow* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// From WM_MOUSEMOVE to WM_LBUTTONDBLCLK: moves, left presses, releases and double clicks.
std::vector<Seen> MouseOf(const std::vector<Seen>& all) {
    std::vector<Seen> mouse;
    std::copy_if(all.begin(), all.end(), std::back_inserter(mouse), [](const Seen& s) {
        return s.message >= WM_MOUSEMOVE && s.message <= WM_LBUTTONDBLCLK;
    });
    return mouse;
}

TEST_F(DisplayTest, TheSecondPressOfADoubleClickIsADoubleClick) {
    MakeDialog();
    QWindow* w = Widget();
    const HWND plus = Item(IDC_PLUS);
    const QPoint at = RectOf(plus).center();
    // As Qt gives it: the second press, then that it made a double click.
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Waits for the four mouse messages the five events should give.
    ASSERT_TRUE(Pump([&] { return MouseOf(input_).size() >= 4; }));
    Settle();
    const std::vector<Seen> expected = {{plus, WM_LBUTTONDOWN, MK_LBUTTON},
                                        {plus, WM_LBUTTONUP, 0},
                                        {plus, WM_LBUTTONDBLCLK, MK_LBUTTON},
                                        {plus, WM_LBUTTONUP, 0}};
    EXPECT_EQ(MouseOf(input_), expected);
    // The plain press and the double click each count as a click on the button.
    EXPECT_EQ(std::count(commands_.begin(), commands_.end(), Clicked(dlg_, IDC_PLUS)), 2)
        << "two clicks for a quick double tap on a button";
}

// False when the button is not in the snapshot.
bool PressedShown(HWND dlg, HWND button) {
    for (const user::ControlSnapshot& c : user::Snapshot(dlg).controls) {
        if (c.handle == button) return c.pressed;
    }
    return false;
}

TEST_F(DisplayTest, MovesWhileHeldGoToThePressedButtonWhereverTheMouseIs) {
    MakeDialog();
    QWindow* w = Widget();
    const HWND plus = Item(IDC_PLUS);
    const QPoint on = RectOf(plus).center(), off = RectOf(Item(IDC_COUNTER)).center();
    SendMouse(w, QEvent::MouseMove, off, Qt::NoButton);  // not held: nobody is told
    SendMouse(w, QEvent::MouseButtonPress, on, Qt::LeftButton);
    ASSERT_TRUE(Pump([&] { return PressedShown(dlg_, plus); }));
    // Moves in a row are one: to where the last went, over the edit box, told to the button.
    SendMouse(w, QEvent::MouseMove, (on + off) / 2, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, off, Qt::LeftButton);
    ASSERT_TRUE(Pump([&] { return !PressedShown(dlg_, plus); })) << "off the button: up";
    SendMouse(w, QEvent::MouseMove, on, Qt::LeftButton);
    ASSERT_TRUE(Pump([&] { return PressedShown(dlg_, plus); })) << "back over it: down";
    SendMouse(w, QEvent::MouseMove, off, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, off, Qt::NoButton);
    ASSERT_TRUE(Pump([&] { return Has(input_, {plus, WM_LBUTTONUP, 0}); }));
    Settle();
    // Five moves were sent: the first had no button held, the two at 632 and 633 make one, and 635
    // and 637 one each, which gives three.
    const std::vector<Seen> expected = {{plus, WM_LBUTTONDOWN, MK_LBUTTON},
                                        {plus, WM_MOUSEMOVE, MK_LBUTTON},
                                        {plus, WM_MOUSEMOVE, MK_LBUTTON},
                                        {plus, WM_MOUSEMOVE, MK_LBUTTON},
                                        {plus, WM_LBUTTONUP, 0}};
    EXPECT_EQ(MouseOf(input_), expected);
    EXPECT_FALSE(PressedShown(dlg_, plus));
    EXPECT_FALSE(Has(commands_, Clicked(dlg_, IDC_PLUS))) << "released off the button";
}

// Control held before our window had the keyboard: the queue is told of it around the key,
// and a letter types its control character whatever text the desktop gave with it.
TEST_F(DisplayTest, ControlIsToldAroundAKeyAndALetterTypesItsControlCharacter) {
    MakeDialog();
    QWindow* w = Widget();
    const HWND edit = Item(IDC_COUNTER);
    Key(w, Qt::Key_Tab, "\t");
    Key(w, Qt::Key_Tab, "\t");
    ASSERT_TRUE(Pump([&] { return GetFocus() == edit; }));
    SetWindowTextW(edit, u"123");
    Settle();
    // Emptied after the tabs and the text, so Keys holds only the Ctrl+A.
    input_.clear();
    // Control comes only as a modifier here; no Key_Control event is sent.
    KeyDown(w, Qt::Key_A, "a", Qt::ControlModifier);
    KeyUp(w, Qt::Key_A, "a", Qt::ControlModifier);
    ASSERT_TRUE(Pump([&] { return Has(input_, {edit, WM_KEYUP, 'A'}); }));
    // The Control key-down is added before the letter, and its key-up before the letter's key-up.
    // The character is the control character even though the desktop gave "a".
    const std::vector<Seen> expected = {{edit, WM_KEYDOWN, VK_CONTROL},
                                        {edit, WM_KEYDOWN, 'A'},
                                        {edit, WM_CHAR, 0x01},
                                        {edit, WM_KEYUP, VK_CONTROL},
                                        {edit, WM_KEYUP, 'A'}};
    EXPECT_EQ(Keys(input_), expected);
    EXPECT_EQ(TextOf(edit), u"123") << "nothing typed";
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 3)) << "Ctrl+A selected all";
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(DisplayTest, TheCloseButtonGivesWmCloseAndQtKeepsTheWindow) {
    MakeDialog(true);
    QWindow* w = Widget();
    // close() returns false when the window refuses the close, and here it stays shown.
    EXPECT_FALSE(w->close()) << "Qt's close is refused";
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(Pump([&] {
        return Has(commands_, {dlg_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)});
    }));
    EXPECT_TRUE(Has(input_, {dlg_, WM_CLOSE, 0}));
    // WM_CLOSE came first, then the default processing's Cancel.
    const std::vector<Seen> expected = {{dlg_, WM_CLOSE, 0},
                                        {dlg_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)}};
    // commands_ records WM_CLOSE as well as WM_COMMAND, in the order they came.
    EXPECT_EQ(commands_, expected);
    EXPECT_TRUE(IsWindow(dlg_)) << "the dialog decides; this one does nothing on Cancel";
}

}  // namespace
}  // namespace test_support
