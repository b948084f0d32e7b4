// What the display shows: one widget per visible top-level window, its size, title, icon and
// drawing, and the message box over its owner.
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <string>

#include "user_dialog_units.h"
#include "display_fixture.h"
#include "display_testing.h"
#include "resource.h"
#include "user_icons.h"

namespace test_support {
namespace {

// Pixels in `r` darker than mid-grey: text and lines drawn in the enabled colour, black.
int DarkPixels(const QImage& image, QRect r) {
    // Both edges of `r` are visited, since QRect's right() and bottom() are inclusive; a 10×10
    // rectangle at 0,0 visits 100 pixels, and an empty one counts 0.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) ++n;
        }
    }
    return n;
}

// Counts pixels whose grey level is above 200. Pixels between 128 and 200, such as antialiased
// edges, fall in neither this count nor DarkPixels.
int WhitePixels(const QImage& image, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) > 200) ++n;
        }
    }
    return n;
}

// The selection's highlight, and the caption bar's colour.
int BluePixels(const QImage& image, QRect r) {
    // Blue must be above 120 and more than twice both red and green. (0, 0, 128) counts, while
    // (130, 130, 255) does not, since 2 × 130 = 260 > 255. Greys and white never count.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 120 && c.blue() > 2 * c.red() && c.blue() > 2 * c.green()) ++n;
        }
    }
    return n;
}

// Red above 200, green above 160 and blue below 80. (255, 255, 0) counts, and white fails on its
// blue.
int YellowPixels(const QImage& image, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 160 && c.blue() < 80) ++n;
        }
    }
    return n;
}

// One format for every grab, so pixel(), pixelColor() and whole-image equality compare like with
// like.
QImage Grab(HWND h) { return display::testing::Grab(h).convertToFormat(QImage::Format_ARGB32); }

// By hand: QUELLOR_GRAB_DIR=/tmp keeps what a test grabbed, to look at.
void Keep(const QImage& image, const char* name) {
    // Nothing is written unless the variable is set; the name is appended to the directory after a
    // slash.
    if (const char* dir = std::getenv("QUELLOR_GRAB_DIR"))
        image.save(QString::fromLocal8Bit(dir) + "/" + name);
}

// Shrinks by `margin` on every side: QRect(0, 0, 40, 20) with margin 5 becomes (5, 5, 30×10).
QRect Inner(QRect r, int margin) { return r.adjusted(margin, margin, -margin, -margin); }
// Inside a control's frame and focus rectangle: its text alone.
QRect TextArea(QRect r) { return Inner(r, 5); }

// The bool parameter is passed to MakeDialog as its full-screen flag.
class DialogWidget : public DisplayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialogWidget, HasTheDialogsSizeCaptionAndIcon) {
    const bool fullScreen = GetParam();
    MakeDialog(fullScreen);
    QWindow* w = Widget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->title(), QStringLiteral("Quellor"));

    // Outside full screen, the widget's size is the template's 156×129 dialog units converted with
    // the 8-point face's units, plus kCaption in height.
    const user::DialogUnits units = user::DialogUnitsFor({u"MS Sans Serif", 8});
    const QSize expected =
        fullScreen ? QSize(240, 320) : QSize(units.X(156), units.Y(129) + kCaption);
    EXPECT_EQ(w->size(), expected);

    // The dialog's big icon, turned into the pixel data that the widget's QIcon must reproduce
    // exactly.
    const user::IconImage* picture =
        user::IconImageOf(reinterpret_cast<HICON>(SendMessageW(dlg_, WM_GETICON, ICON_BIG, 0)));
    ASSERT_NE(picture, nullptr);
    const QIcon icon = w->icon();
    ASSERT_FALSE(icon.isNull());
    const QSize side(picture->width, picture->height);
    // The QIcon must hold the icon's own size, so that pixmap(side) is asked for that very size
    // and the comparison below is pixel for pixel.
    ASSERT_TRUE(icon.availableSizes().contains(side));
    const QImage shown = icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
    int different = 0;
    for (int y = 0; y < side.height(); ++y) {
        for (int x = 0; x < side.width(); ++x) {
            // argb is row-major. In a 32-wide icon, pixel (3, 2) is index 2 × 32 + 3 = 67; its top
            // byte is the alpha.
            const std::uint32_t want =
                picture->argb[static_cast<std::size_t>(y * side.width() + x)];
            // Fully transparent pixels may keep any colour.
            if ((want >> 24) == 0 ? qAlpha(shown.pixel(x, y)) != 0 : shown.pixel(x, y) != want)
                ++different;
        }
    }
    EXPECT_EQ(different, 0);
}

// Names the cases by the flag: false gives TemplateSize, true gives FullScreen.
INSTANTIATE_TEST_SUITE_P(Frames, DialogWidget, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "FullScreen" : "TemplateSize";
                         });

TEST_F(DisplayTest, DialogUnitsComeFromTheFaceTheDialogIsDrawnWith) {
    MakeDialog();
    // The face Qt actually resolved for the dialog's font must be installed and sans-serif.
    const QFont font = display::testing::FontOf(dlg_);
    const QFontInfo face(font);
    EXPECT_TRUE(QFontDatabase::families().contains(face.family())) << face.family().toStdString();
    EXPECT_EQ(face.styleHint(), QFont::SansSerif);
    EXPECT_EQ(font.pixelSize(), 11) << "8 points at the device's 96 dots per inch";
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const user::DialogUnits units = user::DialogUnitsFor({u"MS Sans Serif", 8});
    // letters is the width of 26 upper- and 26 lower-case letters, so letters / 26 is twice the
    // average letter width, halved and rounded up. For 312, 312 / 26 = 12, and (12 + 1) / 2 = 6.
    EXPECT_EQ(units.baseX, (letters / 26 + 1) / 2);
    EXPECT_EQ(units.baseY, metrics.height());
    // With the face made to Arial's measures (scripts/setup installs it) the template fills the
    // device's screen as it was laid out to.
    if (face.family() == QStringLiteral("Liberation Sans")) {
        EXPECT_EQ(units.X(156), 234);
    }
    // 240 + 240 / 8 = 270: the template may be at most an eighth wider than the screen.
    EXPECT_LE(units.X(156), 240 + 240 / 8) << "about the device's screen";
}

TEST_F(DisplayTest, DrawsTheControlsAndGreysADisabledDialog) {
    MakeDialog(true);
    QWindow* w = Widget();
    ASSERT_NE(w, nullptr);
    const QImage enabled = Grab(dlg_);
    Keep(enabled, "quellor_dialog.png");
    // MakeDialog(true) gives the full-screen size, so the fixed coordinates below are in a 240×320
    // image.
    ASSERT_EQ(enabled.size(), QSize(240, 320));
    for (int id : {IDC_PLUS, IDC_MINUS, IDC_COUNTER}) {
        // Inside the frame: the text alone ("++", "--", "0") is dark there.
        EXPECT_GT(DarkPixels(enabled, TextArea(RectOf(Item(id)))), 3) << "control " << id;
    }
    // The caption bar: blue, with the caption at its left and the OK button at its right in white.
    const QColor bar = enabled.pixelColor(150, kCaption / 2);
    // The pixel at x 150 lies between the caption's area (x 0–99) and the OK button's (x 200–239),
    // so it shows the bar's bare colour.
    EXPECT_GT(bar.blue(), 2 * bar.red()) << bar.name().toStdString();
    EXPECT_GT(WhitePixels(enabled, QRect(0, 0, 100, kCaption)), 20);
    EXPECT_GT(WhitePixels(enabled, QRect(200, 0, 40, kCaption)), 20);

    // A new text is drawn once the display has had a turn.
    const int zero = DarkPixels(enabled, TextArea(RectOf(Item(IDC_COUNTER))));
    // This text is 11 characters long, which EM_SETSEL 11, 11 below uses to place the caret after
    // the last one. Its dark pixels must exceed three times those of the single "0".
    SetWindowTextW(Item(IDC_COUNTER), u"-2147483648");
    Settle();
    EXPECT_GT(DarkPixels(Grab(dlg_), TextArea(RectOf(Item(IDC_COUNTER)))), 3 * zero);

    // The focused edit box with its text selected, as Tab leaves it; then the caret at the end.
    const HWND edit = Item(IDC_COUNTER);
    SetFocus(edit);
    // 0 to -1 selects the whole text.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Settle();
    const QImage selected = Grab(dlg_);
    Keep(selected, "quellor_dialog_selected.png");
    EXPECT_GT(BluePixels(selected, TextArea(RectOf(edit))), 40);
    // An empty selection at 11 must leave no highlight at all: zero blue pixels in the text area.
    SendMessageW(edit, EM_SETSEL, 11, 11);
    Settle();
    const QImage caret = Grab(dlg_);
    Keep(caret, "quellor_dialog_caret.png");
    EXPECT_EQ(BluePixels(caret, TextArea(RectOf(edit))), 0);

    // With the dialog disabled, each control's text must lose every pixel darker than mid-grey.
    EnableWindow(dlg_, FALSE);
    Settle();
    const QImage disabled = Grab(dlg_);
    Keep(disabled, "quellor_dialog_disabled.png");
    for (int id : {IDC_PLUS, IDC_MINUS, IDC_COUNTER}) {
        EXPECT_EQ(DarkPixels(disabled, TextArea(RectOf(Item(id)))), 0)
            << "control " << id << " is grey";
    }
}

// Held by the mouse or by Space, a button is drawn pushed in: a dark face with light text.
TEST_F(DisplayTest, AHeldButtonIsDrawnPushedIn) {
    MakeDialog(true);
    QWindow* w = Widget();
    const HWND plus = Item(IDC_PLUS);
    // Measured once, before any press; both holds and the release check use this same rectangle.
    // For a 30×10 face (300 pixels), up means fewer than 75 dark and down more than 225.
    const QRect face = TextArea(RectOf(plus));
    Settle();
    const QImage up = Grab(dlg_);
    const int faceArea = face.width() * face.height();
    ASSERT_LT(DarkPixels(up, face), faceArea / 4) << "a light face";

    // Each entry is one way of holding the plus button, as a press and a matching release.
    struct Hold {
        const char* name;
        std::function<void()> press, release;
    } holds[] = {
        {"mouse", [&] { Press(w, RectOf(plus).center()); },
         [&] { Release(w, RectOf(plus).center()); }},
        {"Space", [&] { KeyDown(w, Qt::Key_Space, " "); }, [&] { KeyUp(w, Qt::Key_Space, " "); }},
    };
    int clicks = 0;
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.name);
        hold.press();
        // The grab waits until input_ shows that the press reached the plus button itself.
        ASSERT_TRUE(Pump([&] {
            return std::any_of(input_.begin(), input_.end(), [&](const Seen& s) {
                return s.hwnd == plus && (s.message == WM_LBUTTONDOWN || s.message == WM_KEYDOWN);
            });
        }));
        Settle();
        const QImage down = Grab(dlg_);
        Keep(down, (std::string("quellor_pushed_") + hold.name + ".png").c_str());
        EXPECT_GT(DarkPixels(down, face), faceArea * 3 / 4) << "a dark face";
        EXPECT_GT(WhitePixels(down, face), 3) << "light text on it";
        // Only the held button changes: the minus button's dark count matches the unpressed grab.
        EXPECT_EQ(DarkPixels(down, TextArea(RectOf(Item(IDC_MINUS)))),
                  DarkPixels(up, TextArea(RectOf(Item(IDC_MINUS)))))
            << "the other button as it was";
        hold.release();
        // commands_ is never cleared, so the expected count grows: 1 after the mouse, 2 after
        // Space.
        ++clicks;
        ASSERT_TRUE(Pump([&] {
            return std::count_if(commands_.begin(), commands_.end(), [](const Seen& s) {
                       return s.message == WM_COMMAND;
                   }) == clicks;
        }));
        // Without this, Space's Pump would succeed at once on the mouse's earlier WM_LBUTTONDOWN.
        input_.clear();
        Settle();
        // After the release, the whole image must equal the first grab, pixel for pixel.
        EXPECT_EQ(Grab(dlg_), up) << "up again, as before";
    }
}

TEST_F(DisplayTest, WidgetsFollowShowHideAndDestroy) {
    MakeDialog();
    ASSERT_NE(Widget(), nullptr);
    // Hiding removes the widget and showing makes a new one, so Widget() is fetched anew after
    // each step.
    ShowWindow(dlg_, SW_HIDE);
    Settle();
    EXPECT_EQ(Widget(), nullptr);
    ShowWindow(dlg_, SW_SHOW);
    Settle();
    ASSERT_NE(Widget(), nullptr);
    EXPECT_TRUE(Widget()->isVisible());
    SetWindowTextW(dlg_, u"Quellor 2");
    Settle();
    EXPECT_EQ(Widget()->title(), QStringLiteral("Quellor 2"));
    // The handle is kept because it is looked up after DestroyWindow; no top-level window may
    // remain.
    const HWND gone = dlg_;
    DestroyWindow(dlg_);
    Settle();
    EXPECT_EQ(display::testing::WindowOf(gone), nullptr);
    EXPECT_TRUE(QGuiApplication::topLevelWindows().isEmpty());
}

struct BoxCase {
    const char* name;
    UINT type;
    bool yellow;  // the exclamation icon's triangle
    // Gives gtest the case's name when it prints the parameter.
    friend void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }
};

class MessageBoxWidget : public DisplayTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxWidget, StandsOverItsDisabledOwnerWithItsIcon) {
    MakeDialog(true);
    // The timer's id, which the handler below matches on wParam.
    constexpr UINT_PTR kLook = 9;
    struct Looked {
        bool done = false;
        bool visible = false;
        bool transientForOwner = false;
        bool active = false;
        QString title;
        QImage box, owner;
    } looked;
    HWND box = nullptr;
    // The box runs its own loop; the owner's timer still reaches it, and looks from there.
    onMessage_ = [&](HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
        if (msg != WM_TIMER || wParam != kLook || looked.done) return;
        box = GetFocus() ? GetParent(GetFocus()) : nullptr;  // the box's OK button has the focus
        QWindow* bw = box ? display::testing::WindowOf(box) : nullptr;
        // Returns without marking done until a box window exists that is not the dialog, so a
        // later tick tries again.
        if (bw == nullptr || box == hDlg) return;
        // Set first, so ticks that arrive before KillTimer change nothing.
        looked.done = true;
        looked.visible = bw->isVisible();
        looked.transientForOwner =
            bw->transientParent() == Widget();
        looked.active = QGuiApplication::focusWindow() == bw;
        looked.title = bw->title();
        // Both grabs are taken while the box is up, so the owner is seen disabled.
        looked.box = Grab(box);
        looked.owner = Grab(dlg_);
        KillTimer(hDlg, kLook);
        // Enter, given on the desktop, ends the box.
        QCoreApplication::postEvent(
            bw, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
        QCoreApplication::postEvent(
            bw, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
    };
    // Set before MessageBoxW, which does not return until the box ends; 50 ms between looks.
    SetTimer(dlg_, kLook, 50, nullptr);
    // MB_SETFOREGROUND is what the `active` check below expects.
    const int result = MessageBoxW(dlg_, u"Entrez un nombre entier.", u"Quellor",
                                   GetParam().type | MB_SETFOREGROUND);

    // IDOK comes from the Enter posted by the timer handler.
    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(looked.done);
    EXPECT_TRUE(looked.visible);
    EXPECT_TRUE(looked.transientForOwner);
    EXPECT_TRUE(looked.active) << "brought to the front";
    EXPECT_EQ(looked.title, QStringLiteral("Quellor"));
    Keep(looked.box, (std::string("quellor_box_") + GetParam().name + ".png").c_str());
    // The icon's square, left of the text, below the caption.
    const QRect icon(10, kCaption + 12, 32, 32);
    if (GetParam().yellow) {
        // More than 200 of the square's 32 × 32 = 1024 pixels are yellow.
        EXPECT_GT(YellowPixels(looked.box, icon), 200);
        EXPECT_GT(DarkPixels(looked.box, icon), 20) << "its outline and the mark";
    } else {
        EXPECT_EQ(YellowPixels(looked.box, icon), 0);
    }
    // The text's band starts at x 48, right of the icon's square, which ends at x 41.
    EXPECT_GT(DarkPixels(looked.box, QRect(48, kCaption + 12, 150, 20)), 20) << "the text";
    EXPECT_EQ(DarkPixels(looked.owner, TextArea(RectOf(Item(IDC_PLUS)))), 0)
        << "the owner is greyed";

    // After the box has ended: its widget is gone, the owner is enabled and has the keyboard
    // again, and its text is dark again.
    Settle();
    EXPECT_EQ(display::testing::WindowOf(box), nullptr);
    EXPECT_TRUE(IsWindowEnabled(dlg_));
    EXPECT_EQ(QGuiApplication::focusWindow(), Widget()) << "the keyboard is back";
    EXPECT_GT(DarkPixels(Grab(dlg_), TextArea(RectOf(Item(IDC_PLUS)))), 3);
}

// The case names become the test names' suffixes.
INSTANTIATE_TEST_SUITE_P(Icons, MessageBoxWidget,
                         ::testing::Values(BoxCase{"Exclamation", MB_ICONEXCLAMATION, true},
                                           BoxCase{"Plain", MB_OK, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test_support
