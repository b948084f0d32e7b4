// CWnd: a window's messages through the message maps, and the calls on its window.
#include "afxwin.h"

#include "afx_internal.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_hWnd != nullptr) ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    // A main window whose object goes without its window ever being made (a modal run that
    // failed) must not be left behind for the main routine to destroy.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

void CWnd::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    // While a transfer runs on this window its controls' notifications are dropped.
    if (message == WM_NOTIFY && AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd) {
        *pResult = 0;
        return TRUE;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message, 0, 0);
        if (entry == nullptr) continue;
        *pResult = 0;
        switch (entry->nSig) {
            case AfxSig_vwii:
                (this->*AfxFromPmsg<void (CWnd::*)(UINT, int, int)>(entry->pfn))(
                    static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
                break;
            case AfxSig_vw:
                (this->*AfxFromPmsg<void (CWnd::*)(UINT_PTR)>(entry->pfn))(wParam);
                break;
            case AfxSig_lwl:
                *pResult = (this->*AfxFromPmsg<LRESULT (CWnd::*)(WPARAM, LPARAM)>(entry->pfn))(
                    wParam, lParam);
                break;
            default:
                (this->*entry->pfn)();
                break;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    // A control's notification during a transfer on this window counts as handled, unseen.
    if (lParam != 0 && AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd) return TRUE;
    return OnCmdMsg(nID, nCode);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

void CWnd::DoDataExchange(CDataExchange*) {}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(hIcon)));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::OnTimer(UINT_PTR) { Default(); }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* pWnd = reinterpret_cast<CWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pWnd == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // Default() hands the message being dispatched on; a nested dispatch restores the outer one.
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    const MSG outer = state->m_lastSentMsg;
    state->m_lastSentMsg = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    state->m_lastSentMsg = outer;
    if (message == WM_DESTROY) {
        // The window is gone: the object lets go of it, and stops being the main window.
        CWinApp* app = AfxGetApp();
        if (app != nullptr && app->m_pMainWnd == pWnd) app->m_pMainWnd = nullptr;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
        pWnd->m_hWnd = nullptr;
        pWnd->m_pfnSuper = nullptr;
    }
    return result;
}
