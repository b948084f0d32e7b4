// The screen's top-level windows across processes: ours from the window table, the others'
// from the driver, under handles of their own that this process hands out.
#include <algorithm>
#include <map>
#include <mutex>

#include "user_driver.h"
#include "user_window.h"
#include "winbase.h"

namespace user {

namespace {

// Far above the window table's handles, and with the two low bits clear like theirs.
constexpr std::uintptr_t kFirstForeignHandle = std::uintptr_t{1} << 40;

struct ForeignWindows {
    std::mutex lock;
    std::map<std::uint64_t, HWND> handles;  // by the display's id, stable across listings
    std::map<HWND, ScreenWindow> windows;  // as last listed
    std::uintptr_t next = kFirstForeignHandle;

    HWND HandleFor(std::uint64_t id) {
        auto [it, added] = handles.emplace(id, nullptr);
        if (added) {
            it->second = reinterpret_cast<HWND>(next);
            next += 4;
        }
        return it->second;
    }
};

ForeignWindows& Foreign() {
    static auto* const foreign = new ForeignWindows;
    return *foreign;
}

bool FindForeign(HWND h, ScreenWindow& out) {
    ForeignWindows& f = Foreign();
    std::lock_guard guard(f.lock);
    auto it = f.windows.find(h);
    if (it == f.windows.end()) return false;
    out = it->second;
    return true;
}

// Other processes' windows now, front first, with their handles. The driver is asked without
// the lock, as it talks to the display's server.
std::vector<HWND> ListForeign() {
    const std::vector<ScreenWindow> listed = CurrentDriver().listScreenWindows();
    ForeignWindows& f = Foreign();
    const DWORD self = GetCurrentProcessId();
    std::vector<HWND> result;
    std::lock_guard guard(f.lock);
    for (const ScreenWindow& w : listed) {
        if (w.processId == self) continue;  // ours are in the window table
        const HWND h = f.HandleFor(w.id);
        f.windows[h] = w;
        result.push_back(h);
    }
    return result;
}

}  // namespace

bool IsForeignWindow(HWND h) {
    ScreenWindow w;
    return FindForeign(h, w);
}

LONG ForeignWindowLong(HWND h, int nIndex) {
    ScreenWindow w;
    if (!FindForeign(h, w)) return 0;
    if (nIndex == GWL_STYLE) return static_cast<LONG>(w.style);
    if (nIndex == GWL_EXSTYLE) return static_cast<LONG>(w.exStyle);
    return 0;
}

bool IsForeignWindowVisible(HWND h) {
    ScreenWindow w;
    return FindForeign(h, w) && w.visible;
}

bool BringForeignToFront(HWND h) {
    ScreenWindow w;
    if (!FindForeign(h, w)) return false;
    return CurrentDriver().raiseScreenWindow(w.id);
}

}  // namespace user

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (lpEnumFunc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Ours first, newest in front, as a window made later opens over the earlier ones.
    std::vector<HWND> windows = user::TopLevelWindows();
    std::reverse(windows.begin(), windows.end());
    const std::vector<HWND> foreign = user::ListForeign();
    windows.insert(windows.end(), foreign.begin(), foreign.end());
    for (HWND h : windows) {
        if (!lpEnumFunc(h, lParam)) break;
    }
    return TRUE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    if (auto w = user::Find(hWnd)) {
        if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
        return w->threadId;
    }
    user::ScreenWindow foreign;
    const bool found = user::FindForeign(hWnd, foreign);
    if (lpdwProcessId) *lpdwProcessId = found ? foreign.processId : 0;
    if (!found) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    std::u16string name;
    if (auto w = user::Find(hWnd)) {
        name = w->className;
    } else if (user::ScreenWindow foreign; user::FindForeign(hWnd, foreign)) {
        name = foreign.className;
    } else {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (lpClassName == nullptr || nMaxCount <= 0) return 0;
    const std::size_t n = std::min(name.size(), static_cast<std::size_t>(nMaxCount - 1));
    name.copy(lpClassName, n);
    lpClassName[n] = 0;
    return static_cast<int>(n);
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    if (uCmd != GW_OWNER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (auto w = user::Find(hWnd)) return w->IsChild() ? nullptr : w->owner;
    user::ScreenWindow foreign;
    if (!user::FindForeign(hWnd, foreign)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (foreign.ownerId == 0) return nullptr;
    user::ForeignWindows& f = user::Foreign();
    std::lock_guard guard(f.lock);
    return f.HandleFor(foreign.ownerId);
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    // The low bit asks for the owned windows too, which come along with their owner here.
    hWnd = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(hWnd) & ~std::uintptr_t{1});
    if (user::IsForeignWindow(hWnd)) return user::BringForeignToFront(hWnd) ? TRUE : FALSE;
    if (!user::Find(hWnd)) return FALSE;
    user::CurrentDriver().activateWindow(user::RootOf(hWnd));
    return TRUE;
}
