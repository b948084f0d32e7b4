// The kernel's calls in the device's spellings, over the objects in this folder.
#include "winbase.h"

#include <atomic>

#include "clock.h"
#include "kernel_exit.h"
#include "kernel_testing.h"
#include "mutex_object.h"
#include "named_mutexes.h"
#include "thread_object.h"
#include "thread_record.h"

using kernel::Handles;
using kernel::MutexObject;
using kernel::ThreadObject;
using kernel::ThreadRecord;
using kernel::CurrentThreadRecord;
using kernel::WaitableObject;

namespace {

// Test seam, set by testing::FailNextMutexCreate. CreateMutexW clears it with exchange, so each
// store fails only one call, even when threads race.
std::atomic<bool> g_failNextMutexCreate{false};

// The handle GetCurrentThread gives: it means "the calling thread" wherever it is used.
const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Sets the thread's last error and returns FALSE, for the error paths of the BOOL calls.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The record of the thread a handle names, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<ThreadRecord> ThreadRecordOf(HANDLE h) {
    // The pseudo-handle is not in the table; it stands for the caller's own record.
    if (h == kCurrentThreadPseudoHandle) {
        ThreadRecord& self = CurrentThreadRecord();
        // The aliasing constructor gives a pointer to the current thread's record that owns
        // nothing. Callers handle both cases alike, and dropping it never frees the record.
        return std::shared_ptr<ThreadRecord>(std::shared_ptr<ThreadRecord>{}, &self);
    }
    // A real thread handle yields the thread object's own record pointer.
    if (ThreadObject* thread = Handles().LookupAs<ThreadObject>(h)) return thread->Record();
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // namespace

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
    kernel::PlatformCall call;
    if (g_failNextMutexCreate.exchange(false)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A named mutex is handled wholly by OpenOrCreateNamedMutex; this function sets no last error
    // on that path.
    if (lpName != nullptr) return kernel::OpenOrCreateNamedMutex(lpName, bInitialOwner != FALSE);
    // An unnamed mutex is new on each call; with bInitialOwner, the caller owns it once before its
    // handle exists.
    HANDLE h = Handles().Insert(MutexObject::Create(CurrentThreadRecord(), bInitialOwner != FALSE));
    SetLastError(ERROR_SUCCESS);
    return h;
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
    kernel::PlatformCall call;
    // LookupAs gives null both for an unknown handle and for a handle to a thread, and both fail
    // as an invalid handle.
    MutexObject* mutex = Handles().LookupAs<MutexObject>(hMutex);
    if (!mutex) return Fail(ERROR_INVALID_HANDLE);
    // Release sets ERROR_NOT_OWNER itself when the caller does not own the mutex.
    return mutex->Release(CurrentThreadRecord());
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    kernel::PlatformCall call;
    // WaitableObject accepts every kind, so both mutex and thread handles can be waited on.
    WaitableObject* object = Handles().LookupAs<WaitableObject>(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(CurrentThreadRecord(), dwMilliseconds);
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    kernel::PlatformCall call;
    // Closing drops only the table's reference; the object lives on while other references remain.
    return Handles().Close(hObject) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    kernel::PlatformCall call;
    kernel::SleepFor(dwMilliseconds);
}

DWORD WINAPI GetLastError() {
    kernel::PlatformCall call;
    // The last error is per thread, kept in the thread's record.
    return CurrentThreadRecord().lastError;
}

void WINAPI SetLastError(DWORD dwErrCode) {
    kernel::PlatformCall call;
    CurrentThreadRecord().lastError = dwErrCode;
}

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, DWORD dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
    kernel::PlatformCall call;
    if (lpStartAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A null result means the thread could not be made, and it is reported as out of memory.
    auto thread = ThreadObject::Start(lpStartAddress, lpParameter, dwStackSize);
    if (!thread) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE h = Handles().Insert(thread);
    if (lpThreadId) *lpThreadId = thread->Record()->id;
    // The thread is resumed only after its handle and id exist; with CREATE_SUSPENDED it stays
    // stopped until ResumeThread.
    if ((dwCreationFlags & CREATE_SUSPENDED) == 0) thread->Resume();
    SetLastError(ERROR_SUCCESS);
    return h;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
    kernel::PlatformCall call;
    ThreadObject* thread = Handles().LookupAs<ThreadObject>(hThread);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        // Failure is reported as 0xFFFFFFFF, with ERROR_INVALID_HANDLE.
        return 0xFFFFFFFFu;
    }
    return thread->Resume();
}

BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
    kernel::PlatformCall call;
    // Only the values 0 to 7 are accepted; 8 or -1 fails with ERROR_INVALID_PARAMETER and leaves
    // the thread as it was.
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // Accepts the GetCurrentThread pseudo-handle as well as real handles, and sets
    // ERROR_INVALID_HANDLE itself on failure.
    auto record = ThreadRecordOf(hThread);
    if (!record) return FALSE;
    record->SetPriority(nPriority);
    return TRUE;
}

int WINAPI GetThreadPriority(HANDLE hThread) {
    kernel::PlatformCall call;
    auto record = ThreadRecordOf(hThread);
    // 0x7FFFFFFF lies outside 0 to 7, so it cannot be mistaken for a priority.
    return record ? record->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    kernel::PlatformCall call;
    ThreadObject* thread = Handles().LookupAs<ThreadObject>(hThread);
    if (!thread) return Fail(ERROR_INVALID_HANDLE);
    // A thread with no exit code yet reports STILL_ACTIVE; a null lpExitCode still succeeds.
    if (lpExitCode) *lpExitCode = thread->ExitCode().value_or(STILL_ACTIVE);
    return TRUE;
}

HANDLE WINAPI GetCurrentThread() {
    kernel::PlatformCall call;
    // The pseudo-handle -2 never matches a table key, since keys start at 0x100, so CloseHandle on
    // it fails.
    return kCurrentThreadPseudoHandle;
}

DWORD WINAPI GetCurrentThreadId() {
    kernel::PlatformCall call;
    return CurrentThreadRecord().id;
}

namespace kernel::testing {

void FailNextMutexCreate() { g_failNextMutexCreate.store(true); }

// For tests: an unknown handle also gives 0.
std::size_t WaiterCount(HANDLE h) {
    WaitableObject* object = Handles().LookupAs<WaitableObject>(h);
    return object ? object->WaiterCount() : 0;
}

// For tests: 0 when the mutex is unowned, or when the handle does not name a mutex.
DWORD MutexOwnerId(HANDLE h) {
    MutexObject* mutex = Handles().LookupAs<MutexObject>(h);
    return mutex ? mutex->OwnerId() : 0;
}

}  // namespace kernel::testing
