#include "display.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "display_testing.h"
#include "fonts.h"
#include "input.h"
#include "user_message_queue.h"
#include "platform_probe.h"
#include "user_internal.h"
#include "view.h"
#include "user_window.h"
#include "window_widget.h"
#include "x11_desktop.h"

namespace display {

namespace {

using Clock = user::MessageQueue::Clock;

class Display {
public:
    Display() {
        deadline_.setSingleShot(true);
        deadline_.setTimerType(Qt::PreciseTimer);
    }

    user::MessageQueue* queue = nullptr;  // the user interface thread's
    DWORD threadId = 0;

    void Wait(std::optional<Clock::time_point> deadline);
    WindowWidget* WidgetFor(HWND h) {
        auto it = widgets_.find(h);
        return it == widgets_.end() ? nullptr : it->second.get();
    }

private:
    // Makes Qt's windows match ours; true if anything was given to Qt to do.
    bool Sync();

    InputQueue input_;
    std::map<HWND, std::unique_ptr<WindowWidget>> widgets_;
    HWND raised_ = nullptr;  // the foreground window last brought to the front
    QTimer deadline_;        // its firing alone ends a wait
};

// Made once by Start and never destroyed: widgets must not outlive the application object,
// and tearing Qt down among the other statics at exit buys nothing.
std::atomic<Display*> g_display{nullptr};

void Display::Wait(std::optional<Clock::time_point> deadline) {
    // Qt's pending events are handled before a wait ends, in one pass of its loop at least; but
    // the sleeping pass does that as well, so a wait that only sleeps until its deadline (the
    // idle dialog's timer) costs one pass, not three.
    bool pumped = false;
    auto pump = [&pumped] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        pumped = true;
    };
    if (Sync()) pump();  // the windows changed: shown, repainted, raised
    for (;;) {
        if (input_.PostNext()) return;
        const auto now = Clock::now();
        // A post, from this thread or another, or the deadline.
        if (queue->Woken() || (deadline && now >= *deadline)) {
            if (pumped) return;
            pump();
            continue;
        }
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
            deadline_.start(static_cast<int>(
                std::min<std::chrono::milliseconds::rep>(left.count(), INT32_MAX)));
        }
        // Sleeps until Qt has an event: input, a repaint, the deadline, or a wake from Post.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        pumped = true;
        deadline_.stop();
    }
}

bool Display::Sync() {
    bool changed = false;
    const HWND focus = GetFocus();
    std::set<HWND> shown;
    std::vector<WindowWidget*> created;
    for (HWND h : user::TopLevelWindows()) {
        auto w = user::Find(h);
        if (!w || w->threadId != threadId || !(w->style & WS_VISIBLE)) continue;
        shown.insert(h);
        std::unique_ptr<WindowWidget>& widget = widgets_[h];
        if (!widget) {
            widget = std::make_unique<WindowWidget>(h, input_);
            created.push_back(widget.get());
        }
        changed |= widget->Show(ViewOf(*w, focus));
    }
    bool removed = false;
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        if (shown.count(it->first)) {
            ++it;
            continue;
        }
        it->second->hide();
        if (raised_ == it->first) raised_ = nullptr;
        it = widgets_.erase(it);
        removed = true;
    }
    changed |= removed || !created.empty();
    // The keyboard goes back to the window that has our focus, as when a message box ends,
    // even where no window manager hands it back.
    if (removed && QApplication::activeWindow() == nullptr) {
        if (WindowWidget* widget = WidgetFor(user::RootOf(focus))) widget->activateWindow();
    }
    for (WindowWidget* widget : created) {
        auto w = user::Find(widget->Handle());
        if (w) PublishWindow(*w, widget->winId());
        auto owner = w ? user::Find(user::RootOf(w->owner)) : nullptr;
        WindowWidget* ownerWidget = owner ? WidgetFor(owner->handle) : nullptr;
        if (ownerWidget) {
            // Over its owner, where it stands on the device's screen relative to it.
            widget->winId();
            widget->windowHandle()->setTransientParent(ownerWidget->windowHandle());
            widget->move(ownerWidget->pos() + QPoint(w->x - owner->x, w->y - owner->y));
        }
        widget->show();
        if (ownerWidget) {
            widget->raise();
            widget->activateWindow();
        }
    }
    const HWND foreground = user::RootOf(user::Foreground());
    if (foreground != nullptr && foreground != raised_) {
        if (WindowWidget* widget = WidgetFor(foreground)) {
            widget->raise();
            widget->activateWindow();
            raised_ = foreground;
            changed = true;
        }
    }
    return changed;
}

void Wait(user::MessageQueue& queue, std::optional<Clock::time_point> deadline) {
    Display* d = g_display.load();
    if (d == nullptr || &queue != d->queue || GetCurrentThreadId() != d->threadId) {
        queue.WaitForPost(deadline);  // a thread without a display of its own
        return;
    }
    d->Wait(deadline);
}

[[maybe_unused]] const bool g_registered =
    (user::SetDisplayStarter(&Start), user::SetDesktop({&ListScreenWindows, &BringScreenWindowToFront}), true);

}  // namespace

bool Start() {
    if (Display* d = g_display.load()) return d->threadId == GetCurrentThreadId();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        std::string why;
        if (!PlatformAvailable(why)) {
            std::fprintf(stderr, "display: %s\n", why.c_str());
            return false;
        }
        // Qt reads its own options from the arguments; ours are not for it.
        static int argc = 1;
        static char name[] = "Quellor";
        static char* argv[] = {name, nullptr};
        // Qt sets the C locale from the environment; the program's stays as it was.
        const std::string locale = std::setlocale(LC_ALL, nullptr);
        app = new QApplication(argc, argv);
        std::setlocale(LC_ALL, locale.c_str());
    }
    if (qobject_cast<QApplication*>(app) == nullptr || app->thread() != QThread::currentThread()) {
        std::fprintf(
            stderr, "display: the application object is not a widget application of this thread\n");
        return false;
    }
    QApplication::setQuitOnLastWindowClosed(false);

    auto* d = new Display;
    d->queue = &user::MessageQueue::Current();
    d->threadId = GetCurrentThreadId();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    d->queue->SetWakeHook([dispatcher] { dispatcher->wakeUp(); });
    user::SetFontMeasure(&MeasureDialogFont);
    user::MessageQueue::SetWaiter(&Wait);
    g_display.store(d);
    return true;
}

namespace testing {

QWidget* WidgetOf(HWND hwnd) {
    Display* d = g_display.load();
    return d ? d->WidgetFor(hwnd) : nullptr;
}

}  // namespace testing

}  // namespace display
