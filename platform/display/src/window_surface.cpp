/*
 * Shows one top-level window in a QRasterWindow, drawn from its last WindowSnapshot, and turns the
 * user's input on it into queue entries. Show compares the new snapshot with shown_ and sets the
 * title, icon, size and font only where they differ, then stores the snapshot, schedules a repaint
 * and hands the previous snapshot to AnnounceChanges. Painting on screen and into Render both go
 * through PaintWindow with shown_ and font_. Mouse, key and close events become Input records
 * tagged with hwnd_ and added to the shared InputQueue, and Click adds the press and release that
 * a real click would.
 */
#include "window_surface.h"

#include <QAccessible>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>
#include <utility>

#include "accessibility.h"
#include "fonts.h"
#include "painting.h"

namespace display {

namespace {

// Copies each row of width 32-bit pixels from the picture into the matching scanline; an icon
// without a picture gives a null image, which Show skips.
QImage ImageOf(HICON icon) {
    user::IconPicture picture;
    if (!user::IconPictureOf(icon, picture)) return {};
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y), picture.argb + static_cast<std::size_t>(y) * picture.width,
                    static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t));
    }
    return image;
}

}  // namespace

// input_ is a reference, so the queue must outlive the surface.
WindowSurface::WindowSurface(HWND hwnd, InputQueue& input) : hwnd_(hwnd), input_(input) {}

// Runs in the derived destructor, while the object is still a WindowSurface.
WindowSurface::~WindowSurface() { ForgetAccessibility(*this); }

QAccessibleInterface* WindowSurface::accessibleRoot() const {
    // queryAccessibleInterface takes a non-const QObject, hence the cast.
    return QAccessible::queryAccessibleInterface(const_cast<WindowSurface*>(this));
}

bool WindowSurface::Show(user::WindowSnapshot snapshot) {
    // The first call always goes on, since nothing has been shown to compare with.
    if (hasSnapshot_ && snapshot == shown_) return false;
    const bool first = !hasSnapshot_;
    if (first || snapshot.caption != shown_.caption) setTitle(QString::fromStdU16String(snapshot.caption));
    if (first || snapshot.iconBig != shown_.iconBig || snapshot.iconSmall != shown_.iconSmall) {
        QIcon icon;
        // The small icon is added first, then the big one; if neither has a picture the window
        // gets an empty QIcon.
        for (HICON h : {snapshot.iconSmall, snapshot.iconBig}) {
            const QImage image = ImageOf(h);
            if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        }
        setIcon(icon);
    }
    // A zero or negative frame size gives a 1 by 1 window.
    const QSize size(std::max(snapshot.frame.width, 1), std::max(snapshot.frame.height, 1));
    if (first || size != QSize(shown_.frame.width, shown_.frame.height)) {
        // Fixed, as the device's windows are: the window manager offers no resizing.
        setMinimumSize(size);
        setMaximumSize(size);
        resize(size);
    }
    if (first || snapshot.font != shown_.font) font_ = DialogFont(snapshot.font);
    // shown_ already holds the new snapshot when the accessibility side is told, with the old one
    // passed beside it.
    const user::WindowSnapshot before = std::exchange(shown_, std::move(snapshot));
    hasSnapshot_ = true;
    update();
    AnnounceChanges(*this, before);
    return true;
}

QImage WindowSurface::Render() const {
    const qreal ratio = devicePixelRatio();
    // Sized in device pixels: a 240 by 320 frame at ratio 2 gives a 480 by 640 image, and setting
    // the ratio lets PaintWindow keep drawing in logical pixels.
    QImage image(QSize(shown_.frame.width, shown_.frame.height) * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    PaintWindow(painter, shown_, font_);
    return image;
}

bool WindowSurface::event(QEvent* e) {
    if (e->type() == QEvent::Close) {
        // The window manager's close button asks our window; the dialog decides.
        Input in;
        in.kind = Input::Kind::Close;
        in.window = hwnd_;
        input_.Add(std::move(in));
        // Ignoring the close keeps the window open until the queued Close has been handled.
        e->ignore();
        return true;
    }
    return QRasterWindow::event(e);
}

void WindowSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintWindow(painter, shown_, font_);
}

void WindowSurface::focusInEvent(QFocusEvent*) { AnnounceFocus(*this); }

void WindowSurface::Click(QPoint at) {
    // The press goes in before the release, both at the same point.
    for (Input::Kind kind : {Input::Kind::ButtonDown, Input::Kind::ButtonUp}) {
        Input in;
        in.kind = kind;
        in.window = hwnd_;
        in.pos = at;
        input_.Add(std::move(in));
    }
}

void WindowSurface::mousePressEvent(QMouseEvent* e) { AddMouse(Input::Kind::ButtonDown, e); }

// Comes after the second press, which it turns into a double click.
void WindowSurface::mouseDoubleClickEvent(QMouseEvent* e) { AddMouse(Input::Kind::DoubleClick, e); }

void WindowSurface::mouseReleaseEvent(QMouseEvent* e) { AddMouse(Input::Kind::ButtonUp, e); }

// Moves matter only while the button is held: they drag, over the window that took the press.
void WindowSurface::mouseMoveEvent(QMouseEvent* e) {
    // Accepted even without a button, so the event goes no further.
    e->accept();
    if (e->buttons() & Qt::LeftButton) AddMouse(Input::Kind::Move, e);
}

void WindowSurface::keyPressEvent(QKeyEvent* e) { AddKey(Input::Kind::KeyDown, e); }

void WindowSurface::keyReleaseEvent(QKeyEvent* e) { AddKey(Input::Kind::KeyUp, e); }

void WindowSurface::AddMouse(Input::Kind kind, QMouseEvent* e) {
    e->accept();
    // The stylus has one button.
    if (kind != Input::Kind::Move && e->button() != Qt::LeftButton) return;
    Input in;
    in.kind = kind;
    in.window = hwnd_;
    // toPoint rounds the fractional position to whole logical pixels.
    in.pos = e->position().toPoint();
    in.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
    in.control = (e->modifiers() & Qt::ControlModifier) != 0;
    input_.Add(std::move(in));
}

void WindowSurface::AddKey(Input::Kind kind, QKeyEvent* e) {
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
