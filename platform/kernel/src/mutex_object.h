// The kernel mutex: owned by a thread, counted per acquisition, handed directly to the longest
// waiting thread on release, abandoned when its owner ends.
#pragma once

#include "kernel_object.h"

namespace kernel {

class MutexObject final : public WaitableObject {
public:
    // Call on the creating thread; `self` becomes the owner when `initiallyOwned`.
    static std::shared_ptr<MutexObject> Create(ThreadRecord& self, bool initiallyOwned);

    // FALSE with ERROR_NOT_OWNER, and no change, when `self` does not own the mutex.
    BOOL Release(ThreadRecord& self);

    // `dying` ends: if it owns the mutex, the next waiter (or the next thread to wait) gets it
    // with WAIT_ABANDONED.
    void Abandon(ThreadRecord& dying);

    DWORD OwnerId();

private:
    std::optional<DWORD> TryAcquire(ThreadRecord& self) override;
    void TakeFor(ThreadRecord& t);
    // With lock_ held and count at zero: the mutex goes to the first waiter, or becomes free.
    std::atomic<std::uint32_t>* PassOn(DWORD result);

    ThreadRecord* owner_ = nullptr;
    std::uint32_t count_ = 0;
    bool abandoned_ = false;
};

}  // namespace kernel
