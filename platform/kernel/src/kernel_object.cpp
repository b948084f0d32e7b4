#include "kernel_object.h"

#include "clock.h"
#include "futex.h"
#include "thread_record.h"

namespace kernel {

void WaiterQueue::push_back(Waiter& w) {
    w.next = nullptr;
    w.prev = tail_;
    if (tail_) {
        tail_->next = &w;
    } else {
        head_ = &w;
    }
    tail_ = &w;
    ++size_;
}

Waiter& WaiterQueue::pop_front() {
    Waiter& w = *head_;
    remove(w);
    return w;
}

void WaiterQueue::remove(Waiter& w) {
    (w.prev ? w.prev->next : head_) = w.next;
    (w.next ? w.next->prev : tail_) = w.prev;
    w.prev = w.next = nullptr;
    --size_;
}

DWORD WaitableObject::Wait(ThreadRecord& self, DWORD timeoutMs) {
    Waiter me(self);
    {
        std::lock_guard guard(lock_);
        if (std::optional<DWORD> now = TryAcquire(self)) return *now;
        if (timeoutMs == 0) return WAIT_TIMEOUT;
        waiters_.push_back(me);
    }
    std::optional<timespec> deadline;
    if (timeoutMs != INFINITE) deadline = DeadlineAfter(timeoutMs);
    while (me.state.load(std::memory_order_acquire) == Waiter::kWaiting) {
        if (!FutexWait(me.state, Waiter::kWaiting, deadline ? &*deadline : nullptr)) {
            std::lock_guard guard(lock_);
            // A grant may have come between the time-out and taking the lock.
            if (me.state.load(std::memory_order_acquire) != Waiter::kWaiting) break;
            waiters_.remove(me);
            return WAIT_TIMEOUT;
        }
    }
    return me.result;
}

std::size_t WaitableObject::WaiterCount() {
    std::lock_guard guard(lock_);
    return waiters_.size();
}

std::atomic<std::uint32_t>& WaitableObject::GrantFront(DWORD result) {
    Waiter& w = waiters_.pop_front();
    w.result = result;
    w.state.store(Waiter::kGranted, std::memory_order_release);
    return w.state;
}

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object) {
    std::unique_lock guard(lock_);
    const std::uintptr_t value = next_;
    next_ += 4;
    objects_.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Lookup(HANDLE h) {
    std::shared_lock guard(lock_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(h));
    return it == objects_.end() ? nullptr : it->second;
}

bool HandleTable::Close(HANDLE h) {
    std::shared_ptr<KernelObject> dropped;  // released after the table's lock
    std::unique_lock guard(lock_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == objects_.end()) return false;
    dropped = std::move(it->second);
    objects_.erase(it);
    return true;
}

HandleTable& Handles() {
    static HandleTable* const table = new HandleTable;
    return *table;
}

}  // namespace kernel
