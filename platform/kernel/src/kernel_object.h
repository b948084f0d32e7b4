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
    enum class Kind { Mutex, Thread };

    explicit KernelObject(Kind kind) : kind_(kind) {}
    virtual ~KernelObject() = default;

    Kind kind() const { return kind_; }

    // Handles to the object in the table; when the last one is closed the object is told, even
    // though threads may still hold it.
    std::atomic<int> handleCount{0};
    virtual void LastHandleClosed() {}

private:
    const Kind kind_;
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
    using KernelObject::KernelObject;
    static bool IsKind(Kind) { return true; }

    // Returns WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED (last error set).
    DWORD Wait(ThreadRecord& self, DWORD timeoutMs);
    std::size_t WaiterCount();

protected:
    // Called with lock_ held: takes the object for `self` when it can be had at once.
    virtual std::optional<DWORD> TryAcquire(ThreadRecord& self) = 0;
    // Called on `self`'s thread, without lock_, after a wait that took the object.
    virtual void Acquired(ThreadRecord& self) { (void)self; }

    // With lock_ held: ends the first waiter's wait with `result`. The caller wakes the returned
    // word after releasing lock_.
    std::atomic<std::uint32_t>& GrantFront(DWORD result);

    std::mutex lock_;
    WaiterQueue waiters_;
};

// Handles name objects; a handle keeps its object alive until it is closed, and so does every
// thread that is using the object.
//
// Waits and releases look a handle up on every call, on both sides of a hand-over, so lookups
// must not write memory that other threads share: each thread keeps the objects it looked up
// lately in a small cache of its own, valid until any handle is closed.
class HandleTable {
public:
    HANDLE Insert(std::shared_ptr<KernelObject> object);
    bool Close(HANDLE h);

    // The object `h` names, or null. The calling thread's cache holds a reference to it, so the
    // pointer stays valid until this thread's next lookup.
    KernelObject* Lookup(HANDLE h);

    template <class T>
    T* LookupAs(HANDLE h) {
        KernelObject* object = Lookup(h);
        return object && T::IsKind(object->kind()) ? static_cast<T*>(object) : nullptr;
    }

private:
    std::shared_mutex lock_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects_;
    std::uintptr_t next_ = 0x100;
    std::atomic<std::uint64_t> closes_{0};  // bumped by every close: stale caches start over
};

// The process's table. It is never destroyed, so threads that outlive main still find it.
HandleTable& Handles();

}  // namespace kernel
