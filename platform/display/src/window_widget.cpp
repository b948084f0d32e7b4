/*
 * Shows one top-level window in a QWidget, drawn from its last WindowView, and passes the user's
 * input on it to the input queue. Show compares the new view with view_ and sets the title, icon,
 * fixed size and font only where they differ, then stores the view and schedules a repaint.
 * paintEvent draws view_ with the widget's own font, which Show set, so Show must run before the
 * first paint shows anything. Key events are taken in event(), mouse presses and releases through
 * the mouse handlers, and the close button becomes a queued Close; mouse moves are not handled.
 */
#include "window_widget.h"

#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "fonts.h"
#include "painting.h"
#include "user_icons.h"

namespace display {

namespace {

// A missing picture or one without a positive width and height gives a null image, which Show
// skips.
QImage ImageOf(HICON icon) {
    const user::IconImage* picture = user::IconImageOf(icon);
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0) return {};
    QImage image(picture->width, picture->height, QImage::Format_ARGB32);
    for (int y = 0; y < picture->height; ++y) {
        std::memcpy(image.scanLine(y),
                    picture->argb.data() + static_cast<std::size_t>(y) * picture->width,
                    static_cast<std::size_t>(picture->width) * sizeof(std::uint32_t));
    }
    return image;
}

}  // namespace

WindowWidget::WindowWidget(HWND hwnd, InputQueue& input)
    : QWidget(nullptr), hwnd_(hwnd), input_(input) {
    // Qt does not erase the background before paintEvent, so what PaintWindow leaves unpainted
    // keeps its earlier content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The widget must be able to take focus, by click or by Tab, to receive keys at all.
    setFocusPolicy(Qt::StrongFocus);
}

bool WindowWidget::Show(WindowView view) {
    // The first call always goes on, since nothing has been shown to compare with.
    if (hasView_ && view == view_) return false;
    const bool first = !hasView_;
    if (first || view.caption != view_.caption)
        setWindowTitle(QString::fromStdU16String(view.caption));
    if (first || view.iconBig != view_.iconBig || view.iconSmall != view_.iconSmall) {
        QIcon icon;
        // The small icon is added first, then the big one; if neither has a picture the window
        // gets an empty QIcon.
        for (HICON h : {view.iconSmall, view.iconBig}) {
            const QImage image = ImageOf(h);
            if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        }
        setWindowIcon(icon);
    }
    // FrameOf already keeps each side at 1 or more, so the fixed size is never empty.
    if (first || view.frame.size != view_.frame.size) setFixedSize(view.frame.size);
    if (first || view.fontFace != view_.fontFace || view.fontPointSize != view_.fontPointSize) {
        // The font is set on the widget itself, where paintEvent reads it back through font().
        setFont(DialogFont(view.fontFace, view.fontPointSize));
    }
    view_ = std::move(view);
    hasView_ = true;
    update();
    return true;
}

bool WindowWidget::event(QEvent* e) {
    // Keys are taken here, before QWidget would use Tab and Shift+Tab for its own focus chain.
    switch (e->type()) {
        case QEvent::KeyPress:
            AddKey(Input::Kind::KeyDown, static_cast<QKeyEvent*>(e));
            // Returning true here means keyPressEvent and keyReleaseEvent are never reached.
            return true;
        case QEvent::KeyRelease:
            AddKey(Input::Kind::KeyUp, static_cast<QKeyEvent*>(e));
            return true;
        default:
            return QWidget::event(e);
    }
}

void WindowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintWindow(painter, view_, font());
}

void WindowWidget::mousePressEvent(QMouseEvent* e) { AddMouse(Input::Kind::ButtonDown, e); }

// The device knows no double click here: the second press is a press like the first.
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e) { AddMouse(Input::Kind::ButtonDown, e); }

void WindowWidget::mouseReleaseEvent(QMouseEvent* e) { AddMouse(Input::Kind::ButtonUp, e); }

void WindowWidget::closeEvent(QCloseEvent* e) {
    // The window manager's close button asks our window; the dialog decides.
    Input in;
    in.kind = Input::Kind::Close;
    in.window = hwnd_;
    input_.Add(std::move(in));
    // Ignoring the close keeps the window open until the queued Close has been handled.
    e->ignore();
}

void WindowWidget::AddMouse(Input::Kind kind, QMouseEvent* e) {
    e->accept();
    // Other buttons are accepted and dropped; a double click reaches here as a second press, so
    // the queue sees down, up, down, up.
    if (e->button() != Qt::LeftButton) return;  // the stylus has one button
    Input in;
    in.kind = kind;
    in.window = hwnd_;
    // toPoint rounds the fractional position to whole logical pixels.
    in.pos = e->position().toPoint();
    in.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
    in.control = (e->modifiers() & Qt::ControlModifier) != 0;
    input_.Add(std::move(in));
}

void WindowWidget::AddKey(Input::Kind kind, QKeyEvent* e) {
    e->accept();
    Input in;
    in.kind = kind;
    in.window = hwnd_;
    in.key = e->key();
    // The text is what the key types, if anything, kept beside the key code so both are queued.
    in.text = e->text();
    in.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
    in.control = (e->modifiers() & Qt::ControlModifier) != 0;
    in.alt = (e->modifiers() & Qt::AltModifier) != 0;
    in.keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
    in.autoRepeat = e->isAutoRepeat();
    input_.Add(std::move(in));
}

}  // namespace display
