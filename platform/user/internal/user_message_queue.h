// Each thread's message queue: posted messages in order, then timer messages, which are made
// only when the queue holds nothing else. What a thread posts to itself while it waits for its
// host is the host's input (only the host runs then); input for a window that is disabled, or
// inside a disabled window, is refused when it is taken, so it never reaches that window.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "winuser.h"

namespace user {

class MessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    // The calling thread's queue, made on first use.
    static MessageQueue& Current();
    // The queue of the thread with the given id, or null when it has none yet.
    static std::shared_ptr<MessageQueue> OfThread(DWORD threadId);

    void Post(const MSG& msg);
    // Takes (or, without `remove`, looks at) the next message for `hwnd` (null: any) in
    // [first, last] (0, 0: all). Waits for one when `wait`.
    bool Get(MSG* out, HWND hwnd, UINT first, UINT last, bool remove, bool wait);

    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void ForgetWindow(HWND hwnd);  // its timers and posted messages go

    HWND focus = nullptr;
    // Shift and Control, as the keys taken so far leave them.
    bool shiftDown = false;
    bool controlDown = false;

    // The default wait, and a wake that ends any wait early (posting wakes it too). A wake
    // that comes after Get last found nothing counts, even if it comes before the wait begins.
    void WaitForPost(std::optional<Clock::time_point> deadline);
    void Wake();
    // Whether Wake() has run since Get last found nothing to take: a waiter returns once it has.
    bool Woken();
    // Run by every Wake() after the wait is ended, on the waking thread: the host wakes its
    // own event loop with it. It must be quick, safe on any thread, and not call the queue.
    void SetWakeHook(std::function<void()> hook);

private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT elapse;
        TIMERPROC proc;
        Clock::time_point due;
    };

    struct Posted {
        MSG msg;
        bool input;  // given by the host
    };

    bool Matches(const MSG& msg, HWND hwnd, UINT first, UINT last) const;
    void NoteKeyState(const MSG& msg);
    void SetHostWaiting(bool waiting);

    DWORD thread_ = 0;  // whose queue it is
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<Posted> messages_;
    bool hostWaiting_ = false;  // the thread is in its wait, where only its host runs
    std::vector<Timer> timers_;
    UINT_PTR nextTimerId_ = 1;
    std::uint64_t wakes_ = 0;
    std::uint64_t idleWakes_ = 0;  // wakes_ when Get last found nothing
    std::function<void()> wakeHook_;
};

void ForgetWindow(HWND hwnd);

// How a thread waits for its next message: the user interface thread through the driver, so
// that its host can draw and take input meanwhile; any other on its queue alone.
void WaitForMessage(MessageQueue& queue, std::optional<MessageQueue::Clock::time_point> deadline);

}  // namespace user
