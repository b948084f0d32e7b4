/*
 * Implements a recursive mutex that hands ownership straight to the longest-waiting thread under
 * lock_, both on release and when the owner dies, instead of letting threads race for it. While
 * owned, the mutex holds a shared_ptr to itself, so it outlives the closing of its handles; a
 * final release with no waiters moves that reference out and frees it after lock_ is let go. The
 * owning thread's record is told of each take and release through NoteOwned and NoteReleased.
 */
#include "mutex_object.h"

#include "futex.h"
#include "named_mutexes.h"
#include "thread_record.h"

namespace kernel {

namespace {
// Recursion beyond this is refused instead of wrapping the count.
constexpr std::uint32_t kMaxRecursion = 0x7FFFFFFF;
}  // namespace

void MutexObject::LastHandleClosed() {
    // A named mutex gives up its name once its last handle closes.
    if (!name_.empty()) ForgetName(*this);
}

std::shared_ptr<MutexObject> MutexObject::Create(ThreadRecord& self, bool initiallyOwned) {
    auto mutex = std::make_shared<MutexObject>();
    if (initiallyOwned) {
        {
            std::lock_guard guard(mutex->lock_);
            // TakeFor calls shared_from_this, so it can only run once make_shared has produced the
            // owning pointer.
            mutex->TakeFor(self);
        }
        self.NoteOwned(mutex.get());
    }
    return mutex;
}

std::optional<DWORD> MutexObject::TryAcquire(ThreadRecord& self) {
    if (owner_ == &self) {
        // The count stops at 0x7FFFFFFF; one more recursive wait by the owner fails with
        // ERROR_TOO_MANY_POSTS.
        if (count_ == kMaxRecursion) {
            self.lastError = ERROR_TOO_MANY_POSTS;
            return WAIT_FAILED;
        }
        ++count_;
        return WAIT_OBJECT_0;
    }
    if (owner_ != nullptr) return std::nullopt;
    TakeFor(self);
    // An abandonment is reported only once, to the next thread that takes the mutex, then cleared.
    const DWORD result = abandoned_ ? WAIT_ABANDONED : WAIT_OBJECT_0;
    abandoned_ = false;
    return result;
}

void MutexObject::Acquired(ThreadRecord& self) { self.NoteOwned(this); }

void MutexObject::TakeFor(ThreadRecord& t) {
    // The self-reference is set on the first take and kept through hand-overs until PassOn finds
    // no waiter.
    if (!keepAlive_) keepAlive_ = std::static_pointer_cast<MutexObject>(shared_from_this());
    owner_ = &t;
    count_ = 1;
}

std::atomic<std::uint32_t>* MutexObject::PassOn(DWORD result,
                                                std::shared_ptr<MutexObject>& dropped) {
    if (waiters_.empty()) {
        owner_ = nullptr;
        dropped = std::move(keepAlive_);
        return nullptr;
    }
    // The new owner is recorded before the releasing thread lets go of lock_, so that thread,
    // waiting again at once, finds the mutex taken and queues behind.
    TakeFor(waiters_.front().thread);
    return &GrantFront(result);
}

BOOL MutexObject::Release(ThreadRecord& self) {
    std::atomic<std::uint32_t>* wake = nullptr;
    std::shared_ptr<MutexObject> dropped;  // may be the last reference: released last
    {
        std::lock_guard guard(lock_);
        if (owner_ != &self) {
            self.lastError = ERROR_NOT_OWNER;
            return FALSE;
        }
        // Example: an owner holding a count of 3 releases to 2 and still owns the mutex; only the
        // release that reaches 0 passes it on.
        if (--count_ > 0) return TRUE;
        wake = PassOn(WAIT_OBJECT_0, dropped);
    }
    if (wake) FutexWakeOne(*wake);
    self.NoteReleased(this);
    return TRUE;
}

void MutexObject::Abandon(ThreadRecord& dying) {
    std::atomic<std::uint32_t>* wake = nullptr;
    std::shared_ptr<MutexObject> dropped;
    {
        std::lock_guard guard(lock_);
        // A dying thread that does not own this mutex leaves it unchanged.
        if (owner_ != &dying) return;
        count_ = 0;
        wake = PassOn(WAIT_ABANDONED, dropped);
        // With no waiter to receive it, the abandonment is remembered, so the next thread to take
        // the mutex gets WAIT_ABANDONED.
        if (!wake) abandoned_ = true;
    }
    if (wake) FutexWakeOne(*wake);
}

DWORD MutexObject::OwnerId() {
    std::lock_guard guard(lock_);
    return owner_ ? owner_->id : 0;
}

}  // namespace kernel
