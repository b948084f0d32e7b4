// The random user's input, injected into the display. The random user gives it from its own
// thread; it reaches the user interface thread as Qt events to our windows' widgets whenever
// that thread takes Qt's events, which it does only while it waits for a message. So input
// given while a handler blocks waits, as a person's does, and the display then hands it on in
// order.
#pragma once

#include <QString>
#include <Qt>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "soak_run.h"
#include "winuser.h"

class QSocketNotifier;
class QWindow;

namespace soak {

class InputInjector {
public:
    using Action = std::function<void(InputInjector&)>;

    // On the user interface thread, once the display has started.
    explicit InputInjector(SoakRun& run);
    ~InputInjector();

    // From any thread: `action` runs on the user interface thread, after the actions given
    // before it, when that thread next takes Qt's events.
    void Give(int event, Action action);

    // The rest on the user interface thread, from actions.
    void SetDialog(HWND dlg) { dialog_ = dlg; }
    void Click(int id);  // press and release over one of the dialog's controls
    void TapEmpty();     // on the dialog where no control lies
    void ClickCaptionOk();
    void Key(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void KeyDown(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void KeyUp(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A digit, a lower-case letter, a blank, '-' or '+', as its key gives it.
    void Type(char c);
    // Shift+Tab: Shift held down first, or, when Shift went down before our window had the
    // keyboard, the one key that Qt then reports.
    void ShiftTab(bool shiftFirst);
    void CloseWindow();  // the window manager's close button

    enum class Dismiss { Return, Space, Escape, ClickOk };
    // Checks that the prompt is up over the disabled dialog, and answers it.
    void DismissPrompt(Dismiss how);

private:
    struct Given {
        int event;
        Action action;
    };
    void Drain();
    QWindow* DialogWidget();
    void PressRelease(QWindow* w, int x, int y);

    SoakRun& run_;
    HWND dialog_ = nullptr;
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::mutex lock_;
    std::deque<Given> given_;
};

}  // namespace soak
