// CSyncObject's lock and CMutex over the kernel mutex.
#include <gtest/gtest.h>

#include <afxmt.h>

#include <thread>

#include "actor.h"
#include "kernel_testing.h"
#include "wait_until.h"

namespace {

using kernel::testing::MutexOwnerId;

// A MutexOwnerId of 0 means no owner. After destruction the handle is closed, so a wait on it
// fails with ERROR_INVALID_HANDLE.
TEST(CMutex, StartsFreeUnnamedAndClosesItsHandleWhenDestroyed) {
    HANDLE h = nullptr;
    {
        CMutex mutex;
        h = mutex.m_hObject;
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(MutexOwnerId(h), 0u);
    }
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Ownership counts recursively: two locks by one thread need two unlocks. After the first unlock
// the owner is still this thread, and a third unlock fails.
TEST(CMutex, UnlockIsOneReleaseAndFailsForANonOwner) {
    CMutex mutex;
    EXPECT_FALSE(mutex.Unlock());  // never owned: fails, changes nothing
    EXPECT_EQ(MutexOwnerId(mutex), 0u);
    ASSERT_TRUE(mutex.Lock(INFINITE));
    ASSERT_TRUE(mutex.Lock(0));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(MutexOwnerId(mutex), GetCurrentThreadId());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(MutexOwnerId(mutex), 0u);
    EXPECT_FALSE(mutex.Unlock());
}

// The constructor throws a CException pointer of the resource kind, and the catcher releases it
// through Delete.
TEST(CMutex, CreationFailureRaisesTheResourceException) {
    kernel::testing::FailNextMutexCreate();
    CException* raised = nullptr;
    try {
        CMutex mutex;
    } catch (CException* e) {
        raised = e;
    }
    ASSERT_NE(raised, nullptr);
    EXPECT_NE(dynamic_cast<CResourceException*>(raised), nullptr);
    raised->Delete();
}

// Lock reports ownership: TRUE after WAIT_OBJECT_0 or WAIT_ABANDONED, FALSE otherwise.
TEST(CSyncObjectLock, SucceedsExactlyWhenTheCallerBecomesOwner) {
    {
        CMutex mutex;  // free
        EXPECT_TRUE(mutex.Lock(0));
        mutex.Unlock();
    }
    {
        // The helper thread ends while owning the mutex. The wait then reports abandonment, and
        // Lock still counts that as success, with the caller as owner.
        CMutex mutex;  // abandoned by a thread that ended owning it
        std::thread([&] { mutex.Lock(INFINITE); }).join();
        EXPECT_TRUE(mutex.Lock(0));
        EXPECT_EQ(MutexOwnerId(mutex), GetCurrentThreadId());
        mutex.Unlock();
    }
    {
        // The Actor runs each lambda on its own thread, so the mutex belongs to another thread.
        // Both the zero and the 20 ms waits time out, and the unlock has to come from the owning
        // thread.
        CMutex mutex;  // held elsewhere: time-out
        test_support::Actor owner;
        owner.Run([&] { return mutex.Lock(INFINITE); });
        EXPECT_FALSE(mutex.Lock(0));
        EXPECT_FALSE(mutex.Lock(20));
        owner.Run([&] { return mutex.Unlock(); });
    }
    {
        // The real handle is restored before destruction, so the destructor closes the handle it
        // created.
        CMutex mutex;  // a handle that names nothing: failure
        HANDLE real = mutex.m_hObject;
        mutex.m_hObject = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x12344));
        EXPECT_FALSE(mutex.Lock(INFINITE));
        mutex.m_hObject = real;
    }
}

}  // namespace
