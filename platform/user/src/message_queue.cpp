/*
 * Gives each thread its own message queue, made on first use and registered by thread id so other
 * threads can post to it. A post appends under the queue's lock and advances a wake counter, then
 * wakes waiters and calls an optional hook. Get first scans posted messages, dropping input bound
 * for disabled windows. If none match, it makes WM_TIMER from a due timer, or else waits for a
 * post or the next timer deadline. The Win32 entry points act on the calling thread's queue, which
 * also holds focus and the shift and control state.
 */
#include "user_message_queue.h"

#include <algorithm>
#include <unordered_map>

#include "kernel_clock.h"
#include "user_window.h"

namespace user {

namespace {

// Holds a shared owner of each queue, so OfThread can hand another thread a queue that stays alive
// while it is used.
struct Registry {
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
};

Registry& Queues() {
    // Never deleted, so it stays usable from code that runs during static destruction.
    static Registry* const registry = new Registry;
    return *registry;
}

// A disabled window takes no input, and neither does anything inside it.
bool TakesInput(HWND hwnd) {
    // The climb stops at the first window that is not a child. A disabled owner therefore does not
    // block input to a popup it owns.
    for (auto w = Find(hwnd); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

// True when candidate is hwnd or one of its descendants through child links; the climb stops at a
// top-level window.
bool IsSameOrChild(HWND candidate, HWND hwnd) {
    for (auto w = Find(candidate); w; w = Find(w->parent)) {
        if (w->handle == hwnd) return true;
        if (!w->IsChild()) break;
    }
    return false;
}

}  // namespace

MessageQueue& MessageQueue::Current() {
    // The first call on a thread creates the queue, records the thread and registers it; later
    // calls return the same queue.
    thread_local std::shared_ptr<MessageQueue> mine;
    if (!mine) {
        mine = std::make_shared<MessageQueue>();
        mine->thread_ = GetCurrentThreadId();
        Registry& r = Queues();
        std::lock_guard guard(r.lock);
        r.queues[GetCurrentThreadId()] = mine;
    }
    return *mine;
}

std::shared_ptr<MessageQueue> MessageQueue::OfThread(DWORD threadId) {
    Registry& r = Queues();
    std::lock_guard guard(r.lock);
    auto it = r.queues.find(threadId);
    return it == r.queues.end() ? nullptr : it->second;
}

void MessageQueue::Post(const MSG& msg) {
    {
        std::lock_guard guard(lock_);
        // A message counts as input only when the owning thread posts it while waiting in Get.
        // Only such messages can be dropped for a disabled window.
        messages_.push_back({msg, hostWaiting_ && GetCurrentThreadId() == thread_});
    }
    // Called after the lock is released, because Wake takes the same lock.
    Wake();
}

void MessageQueue::SetHostWaiting(bool waiting) {
    std::lock_guard guard(lock_);
    hostWaiting_ = waiting;
}

// The hook is copied under the lock and called outside it, so the hook may call back into the
// queue without deadlocking on the non-recursive mutex.
void MessageQueue::Wake() {
    std::function<void()> hook;
    {
        std::lock_guard guard(lock_);
        ++wakes_;
        hook = wakeHook_;
    }
    posted_.notify_all();
    if (hook) hook();
}

// True if any Wake happened since Get last found nothing to return.
bool MessageQueue::Woken() {
    std::lock_guard guard(lock_);
    return wakes_ != idleWakes_;
}

void MessageQueue::SetWakeHook(std::function<void()> hook) {
    std::lock_guard guard(lock_);
    wakeHook_ = std::move(hook);
}

void MessageQueue::WaitForPost(std::optional<Clock::time_point> deadline) {
    std::unique_lock guard(lock_);
    // From the moment Get last looked: a post between that look and this wait ends it at once.
    const std::uint64_t seen = idleWakes_;
    auto woken = [&] { return wakes_ != seen; };
    if (deadline) {
        // With a deadline, the wait also ends when the time is reached even if nothing was posted.
        posted_.wait_until(guard, *deadline, woken);
    } else {
        posted_.wait(guard, woken);
    }
}

// A null hwnd matches any window, and a 0..0 range matches every message.
bool MessageQueue::Matches(const MSG& msg, HWND hwnd, UINT first, UINT last) const {
    if (hwnd != nullptr && !IsSameOrChild(msg.hwnd, hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

// The modifiers' state as the thread has taken its keys, whether a window takes the key or not:
// a key taken later has not happened yet.
void MessageQueue::NoteKeyState(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return;
    const bool down = msg.message == WM_KEYDOWN;
    if (msg.wParam == VK_SHIFT) shiftDown = down;
    if (msg.wParam == VK_CONTROL) controlDown = down;
}

bool MessageQueue::Get(MSG* out, HWND hwnd, UINT first, UINT last, bool remove, bool wait) {
    for (;;) {
        std::optional<Clock::time_point> nextDue;
        {
            std::lock_guard guard(lock_);
            auto it = messages_.begin();
            while (it != messages_.end()) {
                // Refused input is removed even by a non-removing peek, and its key still updates
                // the modifier state.
                if (it->input && !TakesInput(it->msg.hwnd)) {
                    NoteKeyState(it->msg);
                    it = messages_.erase(it);  // refused, as it is found
                    continue;
                }
                if (Matches(it->msg, hwnd, first, last)) break;
                ++it;
            }
            if (it != messages_.end()) {
                *out = it->msg;
                // A peek that does not remove leaves the message queued, and its key state is
                // noted only when it is taken.
                if (remove) {
                    NoteKeyState(*out);
                    messages_.erase(it);
                }
                return true;
            }
            // Nothing else is queued: a timer whose period has passed makes one message. Its
            // next period starts now, so ticks missed while the thread was busy are not made up.
            const auto now = Clock::now();
            for (Timer& t : timers_) {
                // lParam carries the timer procedure, so DispatchMessageW can call it directly.
                MSG tick{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), 0, {0, 0}};
                if (!Matches(tick, hwnd, first, last)) continue;
                if (t.due <= now) {
                    // With elapse 100 and a thread busy for 350 ms, one tick is made and the next
                    // falls due 100 ms from now. A peek that does not remove leaves the timer due,
                    // so the same tick shows again.
                    if (remove) t.due = now + kernel::PlatformDuration(t.elapse);
                    *out = tick;
                    return true;
                }
                if (!nextDue || t.due < *nextDue) nextDue = t.due;
            }
            // Marks the wake count seen with nothing to return; any Wake after this ends the next
            // wait at once.
            idleWakes_ = wakes_;
        }
        // PeekMessageW does not wait, so it returns false here.
        if (!wait) return false;
        SetHostWaiting(true);
        // With no matching timers, nextDue is empty and the wait has no deadline.
        WaitForMessage(*this, nextDue);
        SetHostWaiting(false);
    }
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    // An elapse of 0 is raised to 1 ms.
    if (elapse == 0) elapse = 1;
    {
        std::lock_guard guard(lock_);
        // A timer without a window gets a fresh id from the counter, and the caller's id is
        // ignored.
        if (hwnd == nullptr) id = nextTimerId_++;
        const auto due = Clock::now() + kernel::PlatformDuration(elapse);
        auto it = std::find_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != timers_.end()) {
            *it = Timer{hwnd, id, elapse, proc, due};
        } else {
            timers_.push_back(Timer{hwnd, id, elapse, proc, due});
        }
    }
    Wake();
    return id == 0 ? 1 : id;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard guard(lock_);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void MessageQueue::ForgetWindow(HWND hwnd) {
    std::lock_guard guard(lock_);
    // Drops both the window's timers and its queued messages, so none is delivered to a handle
    // that is gone.
    std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(messages_, [&](const Posted& p) { return p.msg.hwnd == hwnd; });
    if (focus == hwnd) focus = nullptr;
}

void ForgetWindow(HWND hwnd) {
    auto w = Find(hwnd);
    if (!w) return;
    // The queue used is the one of the window's own thread, not the caller's.
    if (auto queue = MessageQueue::OfThread(w->threadId)) queue->ForgetWindow(hwnd);
}

}  // namespace user

using user::MessageQueue;

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<MessageQueue> queue;
    if (hWnd == nullptr) {
        // The aliasing constructor with an empty owner gives a non-owning pointer to the calling
        // thread's queue.
        queue = std::shared_ptr<MessageQueue>(std::shared_ptr<MessageQueue>{}, &MessageQueue::Current());
    } else if (auto w = user::Find(hWnd)) {
        queue = MessageQueue::OfThread(w->threadId);
    }
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    queue->Post(MSG{hWnd, Msg, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    MessageQueue::Current().Get(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true, true);
    // Get waits until it has a message, so the result depends only on whether that message is
    // WM_QUIT.
    return lpMsg->message != WM_QUIT;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
    return MessageQueue::Current().Get(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax,
                                       (wRemoveMsg & PM_REMOVE) != 0, false);
}

namespace {

// These rely on the contiguous Win32 values WM_KEYDOWN..WM_CHAR and
// WM_MOUSEMOVE..WM_LBUTTONDBLCLK.
bool IsInput(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_CHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK);
}

}  // namespace

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
    // A timer with a procedure calls that procedure, not the window procedure.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, 0);
        return 0;
    }
    // Messages posted to the thread rather than a window are not delivered anywhere.
    if (lpMsg->hwnd == nullptr) return 0;
    // A disabled window, or one inside a disabled window, takes no input.
    if (IsInput(lpMsg->message)) {
        for (auto w = user::Find(lpMsg->hwnd); w; w = w->IsChild() ? user::Find(w->parent) : nullptr) {
            if (w->style & WS_DISABLED) return 0;
        }
    }
    return SendMessageW(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (hWnd != nullptr && !user::Find(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return MessageQueue::Current().SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    return MessageQueue::Current().KillTimer(hWnd, uIDEvent);
}

HWND WINAPI SetFocus(HWND hWnd) {
    MessageQueue& queue = MessageQueue::Current();
    const HWND previous = queue.focus;
    // An unknown or disabled window is refused with null, and focus does not change.
    if (hWnd != nullptr && (!user::Find(hWnd) || !IsWindowEnabled(hWnd))) return nullptr;
    if (previous == hWnd) return previous;
    queue.focus = hWnd;
    // Both windows are repainted, since the focus change alters how they look.
    user::Invalidate(previous);
    user::Invalidate(hWnd);
    // The old window hears of the loss before the new one hears of the gain; each message's wParam
    // names the other window.
    if (previous) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd) SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus() { return MessageQueue::Current().focus; }

SHORT WINAPI GetKeyState(int nVirtKey) {
    const MessageQueue& queue = MessageQueue::Current();
    bool down = false;
    if (nVirtKey == VK_SHIFT) down = queue.shiftDown;
    if (nVirtKey == VK_CONTROL) down = queue.controlDown;
    // The high bit means the key is down; the low toggle bit is never set.
    return down ? SHORT(-32768) : SHORT(0);
}
