/*
 * Turns a user window and its visible children into a WindowView, a plain value that a widget
 * compares with its last copy to decide whether anything needs redrawing. FrameOf lays out the
 * caption, the OK button in it, the menu bar and the client area from the window's styles and
 * shell frame. ViewOf copies the text, flags, font and icons, and adds one ControlView per visible
 * child, with the child's rectangle moved from client to widget coordinates. KindOf maps a child's
 * class name to the control kinds, ignoring the case of ASCII letters.
 */
#include "view.h"

#include <algorithm>

namespace display {

namespace {

// Only A to Z are folded; every other character passes unchanged.
std::u16string Lower(std::u16string s) {
    for (char16_t& c : s) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return s;
}

// Any name not matched, an empty one included, gives Other.
ControlView::Kind KindOf(const std::u16string& className) {
    const std::u16string name = Lower(className);
    if (name == u"button") return ControlView::Kind::Button;
    if (name == u"edit") return ControlView::Kind::Edit;
    if (name == u"static") return ControlView::Kind::Static;
    return ControlView::Kind::Other;
}

constexpr int kOkButtonWidth = 34;

}  // namespace

Frame FrameOf(const user::Window& w) {
    Frame f;
    const user::ShellFrame& shell = w.shellFrame;
    // Either the shell frame's done button or the extended style puts the OK button in the
    // caption.
    const bool okInCaption = shell.doneButton || (w.exStyle & WS_EX_CAPTIONOKBTN) != 0;
    int captionHeight = 0;
    int menuHeight = 0;
    if (shell.fullScreen) {
        f.size = QSize(user::kScreenWidth, user::kScreenHeight);
        captionHeight = kCaptionHeight;
        menuHeight = shell.emptyMenuBar ? kMenuBarHeight : 0;
    } else {
        // WS_CAPTION spans two style bits, so both must be set for a caption.
        captionHeight = (w.style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
        // The caption is added above cy, so a 200 by 100 window becomes 200 by 126; the floor of 1
        // keeps a zero or negative size from giving an empty frame.
        f.size = QSize(std::max(w.cx, 1), std::max(w.cy + captionHeight, 1));
    }
    if (captionHeight > 0) {
        f.caption = QRect(0, 0, f.size.width(), captionHeight);
        if (okInCaption) {
            // Right-aligned with a 4-pixel margin and 3 pixels above and below: a 240-wide frame
            // puts it at x 202, y 3, 34 by 20.
            f.okButton =
                QRect(f.size.width() - kOkButtonWidth - 4, 3, kOkButtonWidth, captionHeight - 6);
        }
    }
    if (menuHeight > 0)
        f.menuBar = QRect(0, f.size.height() - menuHeight, f.size.width(), menuHeight);
    // The client area is what lies between the bars: a full-screen frame with both bars loses 52
    // pixels of height.
    f.client =
        QRect(0, captionHeight, f.size.width(), f.size.height() - captionHeight - menuHeight);
    return f;
}

WindowView ViewOf(const user::Window& w, HWND focus) {
    WindowView v;
    v.caption = w.text;
    v.frame = FrameOf(w);
    v.enabled = (w.style & WS_DISABLED) == 0;
    v.messageBoxIcon = w.messageBoxType & MB_ICONMASK;
    v.fontFace = w.dialogFont.face;
    v.fontPointSize = w.dialogFont.pointSize;
    v.iconBig = w.iconBig;
    v.iconSmall = w.iconSmall;
    for (HWND h : w.children) {
        auto c = user::Find(h);
        // Children that no longer exist or are hidden are left out, so they are neither drawn nor
        // compared.
        if (!c || !(c->style & WS_VISIBLE)) continue;
        ControlView cv;
        cv.kind = KindOf(c->className);
        cv.text = c->text;
        cv.style = c->style;
        // A child at (10, 10) under a 26-pixel caption lands at (10, 36) in the widget.
        cv.rect = QRect(v.frame.client.topLeft() + QPoint(c->x, c->y), QSize(c->cx, c->cy));
        cv.enabled = (c->style & WS_DISABLED) == 0;
        cv.focused = h == focus;
        cv.selStart = c->selStart;
        cv.selEnd = c->selEnd;
        v.controls.push_back(std::move(cv));
    }
    return v;
}

}  // namespace display
