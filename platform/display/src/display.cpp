// The Qt driver: our windows in desktop windows, and the user interface thread's waits spent in
// Qt's event loop, so that the desktop's input and repaints are taken only then.
#include "display.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "accessibility.h"
#include "display_testing.h"
#include "fonts.h"
#include "input.h"
#include "platform_probe.h"
#include "window_surface.h"
#include "x11_screen.h"

namespace display {

namespace {

using user::Clock;

class Display {
public:
    explicit Display(DWORD thread) : threadId(thread), input_([this](HWND h) { ShowWhatDisables(h); }) {
        deadline_.setSingleShot(true);
        deadline_.setTimerType(Qt::PreciseTimer);
    }

    const DWORD threadId;  // the user interface thread's

    void Wait(std::optional<Clock::time_point> deadline);
    // The window changed: it is brought up to date at the next wait.
    void Note(HWND h) { changed_.insert(h); }
    void Activate(HWND h) {
        activate_ = h;
        Note(h);
    }
    // The dialog font's metrics, the last font's kept: a box measures every caret position
    // of its text at once.
    const QFontMetrics& MetricsOf(const user::Font& font) {
        if (!metrics_ || metricsFont_ != font) {
            metrics_.emplace(DialogFont(font));
            metricsFont_ = font;
        }
        return *metrics_;
    }
    WindowSurface* SurfaceOf(HWND h) {
        auto it = surfaces_.find(h);
        return it == surfaces_.end() ? nullptr : it->second.get();
    }

private:
    // Makes Qt's windows match ours; true if anything was given to Qt to do.
    bool Sync();
    void Open(WindowSurface& surface);
    void GiveKeyboardToFocus();
    void ShowWhatDisables(HWND disabled);

    InputQueue input_;
    std::map<HWND, std::unique_ptr<WindowSurface>> surfaces_;  // the windows shown
    std::set<HWND> changed_;
    HWND activate_ = nullptr;  // to bring to the front once it is shown
    QTimer deadline_;          // its firing alone ends a wait
    user::Font metricsFont_;
    std::optional<QFontMetrics> metrics_;
};

// Made once by the start and never destroyed: Qt's windows must not outlive the application
// object, and tearing Qt down among the other statics at exit buys nothing.
std::atomic<Display*> g_display{nullptr};
std::atomic<QAbstractEventDispatcher*> g_dispatcher{nullptr};

// The display, when called on its own thread: windows of other threads are not shown.
Display* Here() {
    Display* d = g_display.load();
    return d != nullptr && GetCurrentThreadId() == d->threadId ? d : nullptr;
}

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
        if (Sync()) pump();  // refused input brought a window forward
        const auto now = Clock::now();
        // A post, from this thread or another, or the deadline.
        if (user::QueueWoken() || (deadline && now >= *deadline)) {
            if (pumped) return;
            pump();
            continue;
        }
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
            deadline_.start(static_cast<int>(
                std::min<std::chrono::milliseconds::rep>(left.count(), INT32_MAX)));
        }
        // Sleeps until Qt has an event: input, a repaint, the deadline, or a wake from a post.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        pumped = true;
        deadline_.stop();
    }
}

bool Display::Sync() {
    if (changed_.empty()) return false;
    bool changed = false;
    bool removed = false;
    std::vector<WindowSurface*> opened;
    for (HWND h : std::exchange(changed_, {})) {
        user::WindowSnapshot snapshot = user::Snapshot(h);
        if (snapshot.handle == nullptr || !(snapshot.style & WS_VISIBLE)) {
            if (auto it = surfaces_.find(h); it != surfaces_.end()) {
                it->second->hide();
                surfaces_.erase(it);
                removed = true;
            }
            if (activate_ == h && snapshot.handle == nullptr) activate_ = nullptr;
            continue;
        }
        std::unique_ptr<WindowSurface>& surface = surfaces_[h];
        if (!surface) {
            surface = std::make_unique<WindowSurface>(h, input_);
            opened.push_back(surface.get());
        }
        changed |= surface->Show(std::move(snapshot));
    }
    if (removed) GiveKeyboardToFocus();
    for (WindowSurface* surface : opened) Open(*surface);
    if (WindowSurface* front = SurfaceOf(activate_)) {
        // A window already on the screen is brought as of now. Qt asks with the time of the last
        // event it saw, which the X server finds older than its focus, and ignores, when what led
        // here carried no time (a close request on the window behind it).
        const bool onScreen = front->isExposed() &&
                              std::find(opened.begin(), opened.end(), front) == opened.end();
        if (!onScreen || !RaiseScreenWindow(front->winId())) {
            front->raise();
            front->requestActivate();
        }
        activate_ = nullptr;
        changed = true;
    }
    return changed || removed;
}

void Display::Open(WindowSurface& surface) {
    const user::WindowSnapshot& w = surface.Shown();
    surface.create();
    PublishWindow(w, surface.winId());
    WindowSurface* owner = SurfaceOf(w.owner);
    if (owner != nullptr) {
        // Over its owner, where it stands on the device's screen relative to it.
        surface.setTransientParent(owner);
        surface.setPosition(owner->position() + QPoint(w.x - owner->Shown().x, w.y - owner->Shown().y));
    }
    surface.show();
    if (owner != nullptr) {
        surface.raise();
        surface.requestActivate();
    }
}

// The keyboard goes back to the window that has our focus, as when a message box ends, even
// where no window manager hands it back.
void Display::GiveKeyboardToFocus() {
    if (QGuiApplication::focusWindow() != nullptr) return;
    const HWND focus = GetFocus();
    for (auto& [h, surface] : surfaces_) {
        const auto& controls = surface->Shown().controls;
        const bool holds = h == focus || std::any_of(controls.begin(), controls.end(),
                                                     [](const user::ControlSnapshot& c) { return c.focused; });
        if (holds) {
            surface->requestActivate();
            return;
        }
    }
}

// Input given to a disabled window goes to the window that keeps it disabled: the enabled
// window it owns (a message box over its dialog) comes to the front with the keyboard, as the
// driver's activateWindow brings a window. Owned windows that are disabled themselves pass it on.
void Display::ShowWhatDisables(HWND disabled) {
    for (std::size_t depth = 0; disabled != nullptr && depth < surfaces_.size(); ++depth) {
        HWND next = nullptr;
        for (auto& [h, surface] : surfaces_) {
            if (surface->Shown().owner != disabled) continue;
            if (IsWindowEnabled(h)) {
                Activate(h);
                return;
            }
            next = h;
        }
        disabled = next;
    }
}

// The executable's file name: Qt's application name, and so the windows' WM_CLASS.
std::string ExecutableName() {
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string name(path, n);
    const std::size_t slash = name.find_last_of(u'/');
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    return name.empty() ? std::string("display") : QString::fromStdU16String(name).toStdString();
}

bool Start() {
    if (g_display.load() != nullptr) return Here() != nullptr;
    const std::string name = ExecutableName();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        std::string why;
        if (!PlatformAvailable(why)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
            return false;
        }
        // Qt reads its own options from the arguments; ours are not for it.
        static int argc = 1;
        static std::string argv0 = name;
        static char* argv[] = {argv0.data(), nullptr};
        // Qt sets the C locale from the environment; the program's stays as it was.
        const std::string locale = std::setlocale(LC_ALL, nullptr);
        app = new QGuiApplication(argc, argv);
        std::setlocale(LC_ALL, locale.c_str());
    }
    if (qobject_cast<QGuiApplication*>(app) == nullptr || app->thread() != QThread::currentThread()) {
        std::fprintf(stderr, "%s: the application object is not a GUI application of this thread\n",
                     name.c_str());
        return false;
    }
    QGuiApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
    g_dispatcher.store(QAbstractEventDispatcher::instance());
    g_display.store(new Display(GetCurrentThreadId()));
    return true;
}

void Wait(std::optional<Clock::time_point> deadline) {
    if (Display* d = Here()) d->Wait(deadline);
}

void Wake() {
    if (QAbstractEventDispatcher* dispatcher = g_dispatcher.load()) dispatcher->wakeUp();
}

void NoteWindow(HWND h) {
    if (Display* d = Here(); d && user::WindowThread(h) == d->threadId) d->Note(h);
}

// A window destroyed is gone from the window table by now: it is not asked whose it is.
void ForgetWindow(HWND h) {
    if (Display* d = Here()) d->Note(h);
}

void ActivateWindow(HWND h) {
    if (Display* d = Here(); d && user::WindowThread(h) == d->threadId) d->Activate(h);
}

// As the edit box is drawn: the advance of the text in the dialog font.
int TextWidth(const user::Font& font, const std::u16string& text) {
    const QString s = QString::fromStdU16String(text);
    if (Display* d = Here()) return d->MetricsOf(font).horizontalAdvance(s);
    return QFontMetrics(DialogFont(font)).horizontalAdvance(s);
}

std::u16string ClipboardText() {
    if (Here() == nullptr) return {};
    return QGuiApplication::clipboard()->text().toStdU16String();
}

void SetClipboardText(const std::u16string& text) {
    if (Here() != nullptr) QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

const user::Driver kQtDriver{
    &Start,          &Wait,          &Wake,          &MeasureDialogFont, &TextWidth,
    &NoteWindow,     &NoteWindow,    &NoteWindow,    &NoteWindow,        &NoteWindow,
    &ActivateWindow, &ForgetWindow,  &ListScreenWindows, &RaiseScreenWindow, &ClipboardText,
    &SetClipboardText,
};

}  // namespace

const user::Driver& QtDriver() { return kQtDriver; }

namespace testing {

QWindow* WindowOf(HWND hwnd) {
    Display* d = Here();
    return d ? d->SurfaceOf(hwnd) : nullptr;
}

QImage Grab(HWND hwnd) {
    Display* d = Here();
    WindowSurface* surface = d ? d->SurfaceOf(hwnd) : nullptr;
    return surface ? surface->Render() : QImage();
}

QFont FontOf(HWND hwnd) {
    Display* d = Here();
    WindowSurface* surface = d ? d->SurfaceOf(hwnd) : nullptr;
    return surface ? surface->Font() : QFont();
}

bool Start() {
    user::SetDriver(QtDriver());
    return user::StartDriver();
}

}  // namespace testing

}  // namespace display
