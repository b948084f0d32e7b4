/*
 * Implements the blocking wait that every waitable object shares, and the process-wide handle
 * table. A wait first asks the object, under its lock, whether it can be had at once; otherwise it
 * queues a Waiter on its own stack and sleeps on that waiter's futex word until a granter marks it
 * granted or the deadline passes. The table maps integer handles to shared objects under a
 * reader-writer lock. Each thread caches its last four lookups and discards them whenever the
 * table's close counter moves.
 */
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
    // Precondition: the queue is not empty.
    Waiter& w = *head_;
    remove(w);
    return w;
}

// Unlinks w from any position; a null neighbour means w was the head or the tail.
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
        if (std::optional<DWORD> now = TryAcquire(self)) {
            // TryAcquire can refuse outright, for example at a mutex's recursion limit, with the
            // last error already set; the caller is then never queued.
            if (*now == WAIT_FAILED) return WAIT_FAILED;
            me.result = *now;
            me.state.store(Waiter::kGranted, std::memory_order_relaxed);
        } else if (timeoutMs == 0) {
            return WAIT_TIMEOUT;
        } else {
            // The waiter is linked while lock_ is still held, so a release that comes before this
            // thread sleeps still finds it and grants it.
            waiters_.push_back(me);
        }
    }
    std::optional<timespec> deadline;
    if (timeoutMs != INFINITE) deadline = DeadlineAfter(timeoutMs);
    // A loop, because FutexWait also returns on signals and spurious wakes; only state says
    // whether the wait was granted.
    while (me.state.load(std::memory_order_acquire) == Waiter::kWaiting) {
        if (!FutexWait(me.state, Waiter::kWaiting, deadline ? &*deadline : nullptr)) {
            std::lock_guard guard(lock_);
            // A grant may have come between the time-out and taking the lock.
            if (me.state.load(std::memory_order_acquire) != Waiter::kWaiting) break;
            // The Waiter lives in this stack frame, so it must be unlinked under lock_ before
            // returning; left queued, a later grant would write into a dead frame.
            waiters_.remove(me);
            return WAIT_TIMEOUT;
        }
    }
    // Runs both after an immediate take and after a grant, outside lock_.
    Acquired(self);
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

namespace {

struct LookupCache {
    static constexpr std::size_t kEntries = 4;
    struct Entry {
        std::uintptr_t handle = 0;
        std::shared_ptr<KernelObject> object;
    };
    std::uint64_t closes = 0;  // the table's close count these entries were made under
    Entry entries[kEntries];
    std::size_t next = 0;
};

// There is one table in the process, so one cache per thread serves it.
thread_local LookupCache t_cache;

}  // namespace

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object) {
    object->handleCount.fetch_add(1);
    std::unique_lock guard(lock_);
    // Handle values start at 0x100 and step by 4 (0x100, 0x104, 0x108, ...), and next_ only grows.
    // None of them is null or equals the -1 or -2 pseudo-handles.
    const std::uintptr_t value = next_;
    next_ += 4;
    objects_.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

KernelObject* HandleTable::Lookup(HANDLE h) {
    const auto key = reinterpret_cast<std::uintptr_t>(h);
    LookupCache& cache = t_cache;
    // Read before the table, so a close racing this lookup makes the next one start over.
    const std::uint64_t closes = closes_.load(std::memory_order_acquire);
    if (cache.closes != closes) {
        // Any close anywhere empties the whole cache, not only the entry for the closed handle.
        for (auto& entry : cache.entries) entry = {};
        cache.closes = closes;
    }
    for (const auto& entry : cache.entries) {
        // A hit takes no lock and writes nothing that other threads share.
        if (entry.object && entry.handle == key) return entry.object.get();
    }
    std::shared_ptr<KernelObject> object;
    {
        std::shared_lock guard(lock_);
        auto it = objects_.find(key);
        if (it == objects_.end()) return nullptr;
        object = it->second;
    }
    // Slots are replaced round-robin: the fifth miss overwrites slot 0 (4 % 4). The slot's
    // reference is what keeps the returned raw pointer valid after this call.
    LookupCache::Entry& slot = cache.entries[cache.next++ % LookupCache::kEntries];
    slot.handle = key;
    slot.object = std::move(object);
    return slot.object.get();
}

bool HandleTable::Close(HANDLE h) {
    std::shared_ptr<KernelObject> dropped;  // released after the table's lock
    std::unique_lock guard(lock_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == objects_.end()) return false;
    dropped = std::move(it->second);
    objects_.erase(it);
    // Bumped after the erase and before unlocking; the release order pairs with the acquire load
    // in Lookup.
    closes_.fetch_add(1, std::memory_order_release);
    guard.unlock();
    // Only the close that takes the count from 1 to 0 runs the hook, and it runs without the
    // table's lock held.
    if (dropped->handleCount.fetch_sub(1) == 1) dropped->LastHandleClosed();
    return true;
}

HandleTable& Handles() {
    static HandleTable* const table = new HandleTable;
    return *table;
}

}  // namespace kernel
