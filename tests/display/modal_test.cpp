// Input given to a dialog behind its message box: the dialog takes none of it, the box comes to
// the front with the keyboard, and once the box is answered the dialog is as it was.
#include <QGuiApplication>
#include <QWindow>
#include <chrono>
#include <functional>
#include <string>

#include "display_fixture.h"
#include "display_testing.h"
#include "resource.h"
#include "user_window.h"

namespace test_support {
namespace {

// The one input each case gives the dialog while the box is up.
enum class Given { CaptionOk, CloseButton, ClickOnMinus, TypedLetter, Return, Escape, Space };

struct GivenCase {
    const char* name;
    Given given;
    friend void PrintTo(const GivenCase& c, std::ostream* out) { *out << c.name; }
};

class BehindTheBox : public DisplayTest, public ::testing::WithParamInterface<GivenCase> {
protected:
    // CaptionOk clicks 20 pixels from the right in the caption, as the caption test does.
    void Give(QWindow* w) const {
        switch (GetParam().given) {
            case Given::CaptionOk: Click(w, QPoint(w->width() - 20, kCaption / 2)); return;
            case Given::CloseButton: w->close(); return;
            case Given::ClickOnMinus: Click(w, RectOf(Item(IDC_MINUS)).center()); return;
            case Given::TypedLetter: Type(w, "x"); return;
            case Given::Return: Key(w, Qt::Key_Return, "\r"); return;
            case Given::Escape: Key(w, Qt::Key_Escape, "\x1b"); return;
            case Given::Space: Key(w, Qt::Key_Space, " "); return;
        }
    }

    // Runs inside the box's own loop, one step per tick of a thread timer.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { step_(); }
    // Static because a timer callback is a plain function. Each test sets it and clears it
    // afterwards.
    static std::function<void()> step_;
};

std::function<void()> BehindTheBox::step_;

// The first top-level window that owner owns, or nullptr if there is none yet.
HWND BoxOver(HWND owner) {
    for (HWND h : user::TopLevelWindows()) {
        if (GetWindow(h, GW_OWNER) == owner) return h;
    }
    return nullptr;
}

TEST_P(BehindTheBox, TheDialogTakesNothingAndTheBoxComesForward) {
    MakeDialog(true);
    QWindow* dialog = Widget();
    const HWND edit = Item(IDC_COUNTER);
    Key(dialog, Qt::Key_Tab, "\t");
    Key(dialog, Qt::Key_Tab, "\t");
    Type(dialog, "abc");
    ASSERT_TRUE(Pump([&] { return TextOf(edit) == u"abc"; }));
    Settle();
    // Kept so the box's selection can be compared once the message box is gone.
    const LRESULT selection = SendMessageW(edit, EM_GETSEL, 0, 0);
    commands_.clear();

    enum { kFindBox, kDialogInFront, kBoxInFront, kDone } stage = kFindBox;
    bool boxCameForward = false;
    QWindow* box = nullptr;
    // If the stages stall, the box is answered anyway after 10 seconds so that MessageBoxW
    // returns.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    step_ = [&] {
        if (stage == kDone) return;
        if (std::chrono::steady_clock::now() > giveUp) {
            if (box) Key(box, Qt::Key_Return, "\r");  // ends the box whatever happened
            stage = kDone;
            return;
        }
        switch (stage) {
            case kFindBox:
                // WindowOf may give null until the box is up. The stage waits until the box also
                // holds the keyboard.
                box = display::testing::WindowOf(BoxOver(dlg_));
                if (box == nullptr || QGuiApplication::focusWindow() != box) return;
                dialog->requestActivate();  // the dialog in front, as a person turns to it
                stage = kDialogInFront;
                return;
            case kDialogInFront:
                if (QGuiApplication::focusWindow() != dialog) return;
                Give(dialog);
                stage = kBoxInFront;
                return;
            case kBoxInFront:
                if (QGuiApplication::focusWindow() != box) return;
                boxCameForward = true;
                Key(box, Qt::Key_Return, "\r");  // the box's OK has the keyboard
                stage = kDone;
                return;
            case kDone:
                return;
        }
    };
    // A thread timer with no window: MessageBoxW's own loop dispatches its WM_TIMER, so Tick runs
    // while the box waits.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &BehindTheBox::Tick);
    // It returns only once the box is answered, by the Return in kBoxInFront or the one after the
    // time limit.
    EXPECT_EQ(MessageBoxW(dlg_, u"Tapez un nombre entier.", u"Quellor", MB_ICONEXCLAMATION), IDOK);
    KillTimer(nullptr, timer);
    step_ = nullptr;
    Settle();

    EXPECT_TRUE(boxCameForward) << "the box did not come to the front with the keyboard";
    // Emptied before the box, so any command here came from the given input.
    EXPECT_TRUE(commands_.empty()) << "the dialog got " << commands_.front();
    EXPECT_TRUE(IsWindowEnabled(dlg_));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(TextOf(edit), u"abc");
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), selection);
    EXPECT_TRUE(Pump([&] { return QGuiApplication::focusWindow() == dialog; }))
        << "the keyboard did not come back to the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Input, BehindTheBox,
    ::testing::Values(GivenCase{"CaptionOk", Given::CaptionOk}, GivenCase{"CloseButton", Given::CloseButton},
                      GivenCase{"ClickOnMinus", Given::ClickOnMinus},
                      GivenCase{"TypedLetter", Given::TypedLetter},
                      // These would answer the box if they went on to its focus.
                      GivenCase{"Return", Given::Return}, GivenCase{"Escape", Given::Escape},
                      GivenCase{"Space", Given::Space}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test_support
