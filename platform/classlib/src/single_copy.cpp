// The main routine's single-copy check on Pocket PC and Smartphone devices: a second start of
// the same executable brings the running copy's window to the front instead of running.
#include <algorithm>
#include <string>

#include "afx_internal.h"

namespace {

constexpr int kPasses = 40;
constexpr DWORD kPassInterval = 250;  // ms

bool SameClassName(const TCHAR* a, const char16_t* b) {
    // Window class names compare without regard to ASCII case.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b)) return false;
    }
    return *a == *b;
}

struct Search {
    const std::u16string* exePath;
    HWND found = nullptr;
};

bool IsRunningCopysWindow(HWND hWnd, const std::u16string& exePath) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hWnd, &processId);
    TCHAR path[MAX_PATH];
    const DWORD n = ::GetProcessImageFileNameW(processId, path, MAX_PATH);
    if (n == 0 || exePath != std::u16string(path)) return false;
    if (!::IsWindowVisible(hWnd)) return false;
    if (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) return false;
    if (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return false;
    if (::GetWindow(hWnd, GW_OWNER) != nullptr) return false;
    TCHAR className[64];
    if (::GetClassNameW(hWnd, className, 64) == 0) className[0] = 0;
    for (const char16_t* skipped : {u"shfind", u"static", u"CursorWindow"}) {
        if (SameClassName(className, skipped)) return false;
    }
    return true;
}

BOOL CALLBACK FindRunningCopysWindow(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (!IsRunningCopysWindow(hWnd, *search->exePath)) return TRUE;
    search->found = hWnd;
    return FALSE;
}

}  // namespace

BOOL AfxActivateRunningCopy(const std::u16string& exePath) {
    std::u16string name = exePath;
    std::replace(name.begin(), name.end(), u'\\', u'/');
    // Left open for the life of the process: it keeps the name while this copy runs.
    const HANDLE hMutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (hMutex == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;

    for (int pass = 0; pass < kPasses; ++pass) {
        Search search{&exePath};
        ::EnumWindows(&FindRunningCopysWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            ::SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(search.found) | 1));
            return TRUE;
        }
        const HANDLE hThread = ::GetCurrentThread();
        const int nPriority = ::GetThreadPriority(hThread);
        ::SetThreadPriority(hThread, THREAD_PRIORITY_IDLE);
        ::Sleep(kPassInterval);
        ::SetThreadPriority(hThread, nPriority);
    }
    return FALSE;
}
