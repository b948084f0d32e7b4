// The kernel mutex: owned by a thread, counted per acquisition, handed directly to the longest
// waiting thread on release, abandoned when its owner ends.
#pragma once

#include <string>

#include "kernel_object.h"

namespace kernel {

class NameClaim;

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

    // A named mutex holds its name's claim while a handle to it is open.
    void HoldName(std::u16string name, std::shared_ptr<NameClaim> claim) {
        name_ = std::move(name);
        claim_ = std::move(claim);
    }
    bool HasName() const { return claim_ != nullptr; }
    const std::u16string& Name() const { return name_; }
    void DropName() { claim_.reset(); }
    void LastHandleClosed() override;

    static bool IsKind(Kind kind) { return kind == Kind::Mutex; }

    MutexObject() : WaitableObject(Kind::Mutex) {}

private:
    std::optional<DWORD> TryAcquire(ThreadRecord& self) override;
    void Acquired(ThreadRecord& self) override;
    void TakeFor(ThreadRecord& t);
    // With lock_ held and count at zero: the mutex goes to the first waiter, whose wait it
    // returns to wake, or becomes free, handing back the reference that kept it alive.
    std::atomic<std::uint32_t>* PassOn(DWORD result, std::shared_ptr<MutexObject>& dropped);

    // An owned mutex keeps itself alive, whatever happens to its handles. A hand-over leaves
    // this alone, so it costs no shared reference count.
    std::shared_ptr<MutexObject> keepAlive_;
    std::u16string name_;
    std::shared_ptr<NameClaim> claim_;  // touched under the named mutexes' lock
    ThreadRecord* owner_ = nullptr;
    std::uint32_t count_ = 0;
    bool abandoned_ = false;
};

}  // namespace kernel
