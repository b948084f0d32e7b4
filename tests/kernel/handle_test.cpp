// Calls on handles that name nothing fail cleanly with ERROR_INVALID_HANDLE.
#include <gtest/gtest.h>

#include "winbase.h"

namespace {

// Creates a mutex and closes it at once, so the returned value is a handle that once named a live
// object but now names nothing.
HANDLE ClosedHandle() {
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    CloseHandle(h);
    return h;
}

TEST(InvalidHandles, EveryCallFailsWithInvalidHandle) {
    // Four kinds of handle that name nothing: null, INVALID_HANDLE_VALUE, a made-up value no
    // create returned, and a handle already closed.
    const HANDLE kHandles[] = {nullptr, INVALID_HANDLE_VALUE,
                               reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x12344)),
                               ClosedHandle()};
    for (HANDLE h : kHandles) {
        // Tags each failure with the handle's numeric value, so a report shows which of the four
        // handles broke the rule.
        SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(h));
        // Clearing the last error before each call shows that this call set ERROR_INVALID_HANDLE,
        // rather than one made earlier in the loop.
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(0);
        // With INFINITE the call must fail at once instead of blocking forever on nothing.
        EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        // These three thread calls are checked only for their failure values (0xFFFFFFFF, FALSE,
        // THREAD_PRIORITY_ERROR_RETURN), not for the last error.
        EXPECT_EQ(ResumeThread(h), 0xFFFFFFFFu);
        EXPECT_FALSE(SetThreadPriority(h, THREAD_PRIORITY_NORMAL));
        EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_ERROR_RETURN);
    }
}

TEST(InvalidHandles, AMutexIsNotAThreadAndAThreadIsNotAMutex) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(mutex, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The thread returns at once, so the INFINITE wait on its handle ends with WAIT_OBJECT_0 once
    // it has finished.
    HANDLE thread = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // A live thread handle is refused by ReleaseMutex just as the mutex was by GetExitCodeThread,
    // so a call checks the kind of object and not only that the handle names something.
    EXPECT_FALSE(ReleaseMutex(thread));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(thread);
    CloseHandle(mutex);
}

TEST(LastError, BelongsToEachThread) {
    SetLastError(11);
    DWORD seenThere = 0;
    // The new thread sees 0, not the 11 set here, and its 22 does not reach the main thread: each
    // thread keeps its own last error.
    std::thread([&] {
        seenThere = GetLastError();
        SetLastError(22);
    }).join();
    EXPECT_EQ(seenThere, 0u);
    EXPECT_EQ(GetLastError(), 11u);
}

}  // namespace
