// Push buttons held by the mouse or Space: drawn pushed while held, a click only for a release
// over the button that took the press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_dialog.h"
#include "user_tests_res.h"

namespace {

using test_support::TestDialog;

// One message posted to the button, and what the button must look like after it is handled.
struct Input {
    UINT message;
    WPARAM wParam;
    // Only mouse messages use this. Off the button means 5 pixels left of its edge, at half its
    // height.
    bool over;     // mouse messages: over the button, or off it
    // This is compared with the button's shown state after each message, not only at the end.
    bool pressed;  // how the button is shown afterwards
};

// One named sequence of inputs and the number of BN_CLICKED commands it must bring.
struct HoldCase {
    const char* name;
    std::vector<Input> inputs;
    int clicks;
    // Lets gtest print a case by its name instead of its bytes.
    friend void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }
};

// Runs the same check over each HoldCase in the table below.
class ButtonHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ButtonHold, ShowsThePressAndClicksOnlyOverTheButton) {
    TestDialog d;
    const HWND plus = d.Item(IDC_FIRST);
    // The button's rectangle is read once here and used for every position in the case.
    const user::ControlSnapshot shown = d.Shown(plus);
    ASSERT_FALSE(shown.pressed);
    int step = 0;
    for (const Input& in : GetParam().inputs) {
        SCOPED_TRACE(step++);
        // WM_MOUSEMOVE up to WM_LBUTTONDBLCLK covers the move, press, release and double-click
        // messages the table uses.
        const bool mouse = in.message >= WM_MOUSEMOVE && in.message <= WM_LBUTTONDBLCLK;
        const LPARAM at = in.over ? MAKELPARAM(shown.rect.width / 2, shown.rect.height / 2)
                                  : MAKELPARAM(-5, shown.rect.height / 2);
        // Keyboard messages get an lParam of 0. Mouse messages get the position worked out above.
        d.Post(plus, in.message, in.wParam, mouse ? at : 0);
        // The state is checked only after the posted message has been handled.
        d.Pump();
        EXPECT_EQ(d.Shown(plus).pressed, in.pressed);
    }
    // Counts the WM_COMMAND wParams that TestDialog::commands gathered for this button's clicks.
    const auto clicks = std::count(TestDialog::commands.begin(), TestDialog::commands.end(),
                                   MAKEWPARAM(IDC_FIRST, BN_CLICKED));
    EXPECT_EQ(clicks, GetParam().clicks);
    // Any command other than these clicks would make the sizes differ.
    EXPECT_EQ(TestDialog::commands.size(), static_cast<std::size_t>(clicks)) << "nothing else";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonHold,
    ::testing::Values(
        HoldCase{"PressAndRelease",
                 {{WM_LBUTTONDOWN, MK_LBUTTON, true, true}, {WM_LBUTTONUP, 0, true, false}},
                 1},
        HoldCase{"ReleasedOffTheButton",
                 {{WM_LBUTTONDOWN, MK_LBUTTON, true, true},
                  {WM_MOUSEMOVE, MK_LBUTTON, false, false},
                  {WM_LBUTTONUP, 0, false, false}},
                 0},
        HoldCase{"LeftAndBackAgain",
                 {{WM_LBUTTONDOWN, MK_LBUTTON, true, true},
                  {WM_MOUSEMOVE, MK_LBUTTON, false, false},
                  {WM_MOUSEMOVE, MK_LBUTTON, true, true},
                  {WM_LBUTTONUP, 0, true, false}},
                 1},
        HoldCase{"MovesWithoutAPressShowNothing",
                 {{WM_MOUSEMOVE, 0, true, false}, {WM_LBUTTONUP, 0, true, false}}, 0},
        HoldCase{"DoubleClickIsTwoClicks",
                 {{WM_LBUTTONDOWN, MK_LBUTTON, true, true},
                  {WM_LBUTTONUP, 0, true, false},
                  {WM_LBUTTONDBLCLK, MK_LBUTTON, true, true},
                  {WM_LBUTTONUP, 0, true, false}},
                 2},
        HoldCase{"SpaceHolds",
                 {{WM_KEYDOWN, VK_SPACE, true, true},
                  {WM_CHAR, u' ', true, true},
                  {WM_KEYUP, VK_SPACE, true, false}},
                 1},
        HoldCase{"MouseReleasedWhileSpaceHolds",
                 {{WM_KEYDOWN, VK_SPACE, true, true},
                  {WM_LBUTTONDOWN, MK_LBUTTON, true, true},
                  {WM_LBUTTONUP, 0, false, true},
                  {WM_KEYUP, VK_SPACE, true, false}},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Button, LosingTheFocusWhileHeldLetsGoWithoutAClick) {
    TestDialog d;
    const HWND plus = d.Item(IDC_FIRST);
    d.Post(plus, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    d.Pump();
    ASSERT_TRUE(d.Shown(plus).pressed);
    // The focus moves straight away, with no pump, and the button must let go at once.
    SetFocus(d.Item(IDC_SECOND));
    EXPECT_FALSE(d.Shown(plus).pressed);
    // The release after losing the focus must not turn into a click.
    d.Post(plus, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    d.Pump();
    EXPECT_TRUE(TestDialog::commands.empty());
}

}  // namespace
