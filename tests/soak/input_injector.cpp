/*
 * Carries input given on any thread onto the user interface thread, and turns it there into Qt
 * mouse and key events sent straight to the dialog's window. Give queues an action under lock_ and
 * writes one byte to a pipe. The pipe's notifier fires in the user interface thread's event loop,
 * where Drain empties the pipe, takes the whole queue at once, and reports each action to the run
 * before running it in order. The actions call Click, TapEmpty, Key and the rest, which find the
 * window through SetDialog's handle and fail the run when none is shown.
 */
#include "input_injector.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWindow>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include "display_testing.h"
#include "resource.h"
#include "user_window.h"

namespace soak {

namespace {

// The device's caption bar above a window's client area, as the display draws it.
constexpr int kCaption = 26;

// Places a child in window coordinates, moved down by the caption, since the window includes it.
// For example, a control at y 10 maps to top 36. An unknown handle gives an empty rectangle.
QRect RectInWidget(HWND child) {
    auto c = user::Find(child);
    return c ? QRect(c->x, c->y + kCaption, c->cx, c->cy) : QRect();
}

}  // namespace

InputInjector::InputInjector(SoakRun& run) : run_(run) {
    // Non-blocking ends stop Drain's read loop at an empty pipe instead of stalling the event
    // loop, and keep Give's write from ever blocking.
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) std::abort();
    // A byte on the pipe wakes the user interface thread's event loop; the input itself goes
    // through given_, under our own lock.
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    // The notifier is made on the user interface thread, so Drain runs there.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

InputInjector::~InputInjector() {
    // The notifier goes first, so it never watches a descriptor that is already closed.
    notifier_.reset();
    close(fds_[0]);
    close(fds_[1]);
}

void InputInjector::Give(int event, Action action) {
    {
        std::lock_guard guard(lock_);
        given_.push_back({event, std::move(action)});
    }
    const char wake = 1;
    // A failed write is ignored: a full pipe already holds bytes that will wake the loop.
    [[maybe_unused]] const ssize_t n = write(fds_[1], &wake, 1);
}

void InputInjector::Drain() {
    char bytes[256];
    // Many Gives may have written many bytes, but one pass over the queue serves them all.
    while (read(fds_[0], bytes, sizeof bytes) > 0) {
    }
    std::deque<Given> given;
    {
        std::lock_guard guard(lock_);
        // The queue is taken whole under the lock and run without it. An action that calls Give
        // then neither deadlocks on the non-recursive mutex nor runs in this pass.
        given.swap(given_);
    }
    for (Given& g : given) {
        run_.Delivered(g.event);
        g.action(*this);
    }
}

QWindow* InputInjector::DialogWidget() {
    // Fails the run when there is no dialog or it has no window. Callers return on null.
    QWindow* w = dialog_ ? display::testing::WindowOf(dialog_) : nullptr;
    if (w == nullptr) run_.Fail("input for a dialog that is not shown");
    return w;
}

void InputInjector::PressRelease(QWindow* w, int x, int y) {
    const QPointF at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void InputInjector::Click(int id) {
    QWindow* w = DialogWidget();
    if (w == nullptr) return;
    // Clicks the centre of the control's rectangle.
    const QPoint at = RectInWidget(GetDlgItem(dialog_, id)).center();
    PressRelease(w, at.x(), at.y());
}

void InputInjector::TapEmpty() {
    QWindow* w = DialogWidget();
    if (w == nullptr) return;
    auto dlg = user::Find(dialog_);
    int bottom = 0;
    for (HWND child : dlg->children) bottom = std::max(bottom, RectInWidget(child).bottom());
    // The spot is 20 pixels below the lowest control, halfway across. Controls ending at 150 give
    // (width / 2, 170).
    const QPoint at(w->width() / 2, bottom + 20);
    for (HWND child : dlg->children) {
        if (RectInWidget(child).contains(at)) run_.Fail("the empty spot lies on a control");
    }
    PressRelease(w, at.x(), at.y());
}

void InputInjector::ClickCaptionOk() {
    QWindow* w = DialogWidget();
    // Presses 20 pixels in from the right edge, at the caption's middle height (13).
    if (w != nullptr) PressRelease(w, w->width() - 20, kCaption / 2);
}

void InputInjector::KeyDown(int key, const QString& text, Qt::KeyboardModifiers mods) {
    if (QWindow* w = DialogWidget()) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w, &e);
    }
}

void InputInjector::KeyUp(int key, const QString& text, Qt::KeyboardModifiers mods) {
    if (QWindow* w = DialogWidget()) {
        QKeyEvent e(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(w, &e);
    }
}

void InputInjector::Key(int key, const QString& text, Qt::KeyboardModifiers mods) {
    KeyDown(key, text, mods);
    KeyUp(key, text, mods);
}

void InputInjector::Type(char c) {
    int key = 0;
    // Qt's digit and letter keys are consecutive, so 'c' gives Key_A + 2, which is Key_C.
    // Upper-case letters and other signs find no key.
    if (c >= '0' && c <= '9') key = Qt::Key_0 + (c - '0');
    if (c >= 'a' && c <= 'z') key = Qt::Key_A + (c - 'a');
    if (c == ' ') key = Qt::Key_Space;
    if (c == '-') key = Qt::Key_Minus;
    if (c == '+') key = Qt::Key_Plus;
    if (key == 0) {
        run_.Fail(std::string("no key types '") + c + "'");
        return;
    }
    Key(key, QString(QChar(c)));
}

void InputInjector::ShiftTab(bool shiftFirst) {
    // With shiftFirst, Shift goes down before Backtab and comes up after it with no modifier left.
    if (shiftFirst) KeyDown(Qt::Key_Shift, {}, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, {}, Qt::ShiftModifier);
    if (shiftFirst) KeyUp(Qt::Key_Shift, {}, Qt::NoModifier);
}

void InputInjector::CloseWindow() {
    if (QWindow* w = DialogWidget()) w->close();
}

void InputInjector::DismissPrompt(Dismiss how) {
    // The prompt's OK button has the focus while it is up.
    const HWND focus = GetFocus();
    const HWND box = focus ? GetParent(focus) : nullptr;
    QWindow* w = box ? display::testing::WindowOf(box) : nullptr;
    // The focus must be the IDOK button of a shown window other than the dialog; that window is
    // taken as the prompt.
    if (box == nullptr || box == dialog_ || GetDlgItem(box, IDOK) != focus || w == nullptr) {
        run_.Fail("no prompt to answer");
        return;
    }
    WCHAR text[64];
    const int n = GetWindowTextW(GetDlgItem(box, -1), text, 64);
    // A negative count from GetWindowTextW is read as an empty text.
    if (std::u16string(text, static_cast<std::size_t>(std::max(n, 0))) !=
        u"Tapez un nombre entier.") {
        run_.Fail("the prompt does not ask for an integer");
    }
    // A modal prompt must leave its owner disabled.
    if (IsWindowEnabled(dialog_)) run_.Fail("the dialog takes input while its prompt is up");
    // Sends press and release to the prompt's window, not to the dialog.
    auto key = [w](int k, const QString& t) {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, t);
        QCoreApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, t);
        QCoreApplication::sendEvent(w, &up);
    };
    switch (how) {
        case Dismiss::Return:
            key(Qt::Key_Return, QStringLiteral("\r"));
            break;
        case Dismiss::Space:
            key(Qt::Key_Space, QStringLiteral(" "));
            break;
        case Dismiss::Escape:
            key(Qt::Key_Escape, QStringLiteral("\x1b"));
            break;
        case Dismiss::ClickOk: {
            // Clicks the centre of the focused OK button.
            const QPoint at = RectInWidget(focus).center();
            PressRelease(w, at.x(), at.y());
            break;
        }
    }
}

}  // namespace soak
