// Kernel objects, the waiters that block on them, and the handle table that names them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

#include "winbase.h"

namespace kernel {

struct ThreadRecord;

class KernelObject : public std::enable_shared_from_this<KernelObject> {
public:
    virtual ~KernelObject() = default;
};

// One blocked wait. It lives on the waiting thread's stack; the object that grants it writes
// `result`, then publishes `state` with release order, which is the hand-over's
// happens-before edge.
struct Waiter {
    enum : std::uint32_t { kWaiting = 0, kGranted = 1 };

    explicit Waiter(ThreadRecord& t) : thread(t) {}

    ThreadRecord& thread;
    std::atomic<std::uint32_t> state{kWaiting};
    DWORD result = WAIT_OBJECT_0;
    Waiter* prev = nullptr;
    Waiter* next = nullptr;
};

// Waiters in the order they began to wait.
class WaiterQueue {
public:
    bool empty() const { return head_ == nullptr; }
    std::size_t size() const { return size_; }
    Waiter& front() const { return *head_; }
    void push_back(Waiter& w);
    Waiter& pop_front();
    void remove(Waiter& w);

private:
    Waiter* head_ = nullptr;
    Waiter* tail_ = nullptr;
    std::size_t size_ = 0;
};

// An object a thread can wait for.
class WaitableObject : public KernelObject {
public:
    // Returns WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED (last error set).
    DWORD Wait(ThreadRecord& self, DWORD timeoutMs);
    std::size_t WaiterCount();

protected:
    // Called with lock_ held: takes the object for `self` when it can be had at once.
    virtual std::optional<DWORD> TryAcquire(ThreadRecord& self) = 0;

    // With lock_ held: ends the first waiter's wait with `result`. The caller wakes the returned
    // word after releasing lock_.
    std::atomic<std::uint32_t>& GrantFront(DWORD result);

    std::mutex lock_;
    WaiterQueue waiters_;
};

// Handles name objects; a handle keeps its object alive until it is closed, and so does every
// thread that is using the object.
class HandleTable {
public:
    HANDLE Insert(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> Lookup(HANDLE h);
    bool Close(HANDLE h);

    // Casts under the table's lock and shares the entry's ownership, so that every wait and
    // release raises the object's count once rather than three times: the count is shared with
    // the thread on the other side of a hand-over.
    template <class T>
    std::shared_ptr<T> LookupAs(HANDLE h) {
        std::shared_lock guard(lock_);
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(h));
        if (it == objects_.end()) return nullptr;
        T* object = dynamic_cast<T*>(it->second.get());
        return object ? std::shared_ptr<T>(it->second, object) : nullptr;
    }

private:
    std::shared_mutex lock_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects_;
    std::uintptr_t next_ = 0x100;
};

// The process's table. It is never destroyed, so threads that outlive main still find it.
HandleTable& Handles();

}  // namespace kernel
