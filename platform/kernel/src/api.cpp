// The kernel's calls in the device's spellings, over the objects in this folder.
#include "winbase.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "clock.h"
#include "kernel_exit.h"
#include "kernel_testing.h"
#include "mutex_object.h"
#include "name_claim.h"
#include "thread_object.h"
#include "thread_record.h"

using kernel::Handles;
using kernel::MutexObject;
using kernel::ThreadObject;
using kernel::ThreadRecord;
using kernel::WaitableObject;

namespace {

std::atomic<bool> g_failNextMutexCreate{false};

// The handle GetCurrentThread gives: it means "the calling thread" wherever it is used.
const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The record of the thread a handle names, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<ThreadRecord> ThreadRecordOf(HANDLE h) {
    if (h == kCurrentThreadPseudoHandle) {
        ThreadRecord& self = ThreadRecord::Current();
        return std::shared_ptr<ThreadRecord>(std::shared_ptr<ThreadRecord>{}, &self);
    }
    if (ThreadObject* thread = Handles().LookupAs<ThreadObject>(h)) return thread->Record();
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// The named mutexes this process holds, by name. A name is shared with the user's other
// processes through its claim, which lasts as long as the mutex object does here.
struct NamedMutexes {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<MutexObject>> byName;
};

NamedMutexes& Named() {
    static auto* const named = new NamedMutexes;  // used until the process's very end
    return *named;
}

// A handle to the named mutex, made unowned-or-owned as asked if it is new here; an existing
// one (in this process, or held by another of the user's processes) sets ERROR_ALREADY_EXISTS.
HANDLE OpenOrCreateNamedMutex(const std::u16string& name, bool initialOwner) {
    NamedMutexes& named = Named();
    std::lock_guard guard(named.lock);
    std::weak_ptr<MutexObject>& entry = named.byName[name];
    if (auto mutex = entry.lock()) {
        HANDLE h = Handles().Insert(mutex);
        SetLastError(ERROR_ALREADY_EXISTS);
        return h;
    }
    bool existed = false;
    auto claim = kernel::NameClaim::Make(name, existed);
    if (!claim) {
        named.byName.erase(name);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Only the creator of a name may own the mutex from the start.
    auto mutex = MutexObject::Create(ThreadRecord::Current(), initialOwner && !existed);
    mutex->HoldName(std::move(claim));
    entry = mutex;
    HANDLE h = Handles().Insert(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

}  // namespace

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
    kernel::PlatformCall call;
    if (g_failNextMutexCreate.exchange(false)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (lpName != nullptr) return OpenOrCreateNamedMutex(lpName, bInitialOwner != FALSE);
    HANDLE h = Handles().Insert(MutexObject::Create(ThreadRecord::Current(), bInitialOwner != FALSE));
    SetLastError(ERROR_SUCCESS);
    return h;
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
    kernel::PlatformCall call;
    MutexObject* mutex = Handles().LookupAs<MutexObject>(hMutex);
    if (!mutex) return Fail(ERROR_INVALID_HANDLE);
    return mutex->Release(ThreadRecord::Current());
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    kernel::PlatformCall call;
    WaitableObject* object = Handles().LookupAs<WaitableObject>(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(ThreadRecord::Current(), dwMilliseconds);
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    kernel::PlatformCall call;
    return Handles().Close(hObject) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    kernel::PlatformCall call;
    kernel::SleepFor(dwMilliseconds);
}

DWORD WINAPI GetLastError() {
    kernel::PlatformCall call;
    return ThreadRecord::Current().lastError;
}

void WINAPI SetLastError(DWORD dwErrCode) {
    kernel::PlatformCall call;
    ThreadRecord::Current().lastError = dwErrCode;
}

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, DWORD dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
    kernel::PlatformCall call;
    if (lpStartAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = ThreadObject::Start(lpStartAddress, lpParameter, dwStackSize);
    if (!thread) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE h = Handles().Insert(thread);
    if (lpThreadId) *lpThreadId = thread->Record()->id;
    if ((dwCreationFlags & CREATE_SUSPENDED) == 0) thread->Resume();
    SetLastError(ERROR_SUCCESS);
    return h;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
    kernel::PlatformCall call;
    ThreadObject* thread = Handles().LookupAs<ThreadObject>(hThread);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFFu;
    }
    return thread->Resume();
}

BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
    kernel::PlatformCall call;
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    auto record = ThreadRecordOf(hThread);
    if (!record) return FALSE;
    record->SetPriority(nPriority);
    return TRUE;
}

int WINAPI GetThreadPriority(HANDLE hThread) {
    kernel::PlatformCall call;
    auto record = ThreadRecordOf(hThread);
    return record ? record->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    kernel::PlatformCall call;
    ThreadObject* thread = Handles().LookupAs<ThreadObject>(hThread);
    if (!thread) return Fail(ERROR_INVALID_HANDLE);
    if (lpExitCode) *lpExitCode = thread->ExitCode().value_or(STILL_ACTIVE);
    return TRUE;
}

HANDLE WINAPI GetCurrentThread() {
    kernel::PlatformCall call;
    return kCurrentThreadPseudoHandle;
}

DWORD WINAPI GetCurrentThreadId() {
    kernel::PlatformCall call;
    return ThreadRecord::Current().id;
}

namespace kernel::testing {

void FailNextMutexCreate() { g_failNextMutexCreate.store(true); }

std::size_t WaiterCount(HANDLE h) {
    WaitableObject* object = Handles().LookupAs<WaitableObject>(h);
    return object ? object->WaiterCount() : 0;
}

DWORD MutexOwnerId(HANDLE h) {
    MutexObject* mutex = Handles().LookupAs<MutexObject>(h);
    return mutex ? mutex->OwnerId() : 0;
}

}  // namespace kernel::testing
