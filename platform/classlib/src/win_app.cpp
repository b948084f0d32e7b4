// The application object, its resources and its message boxes; per-thread state.
#include "afxwin.h"

#include <algorithm>

#include "afx_internal.h"
#include "afx_state.h"
#include "user_internal.h"
#include "user_resource_modules.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

_AFX_THREAD_STATE* AfxGetThreadState() {
    thread_local _AFX_THREAD_STATE state;
    return &state;
}

AfxPlatform AfxGetPlatform() { return AfxPlatform::PocketPC; }

LPTSTR AfxCopyText(LPCTSTR lpsz) {
    if (lpsz == nullptr) return nullptr;
    std::size_t n = 0;
    while (lpsz[n] != 0) ++n;
    auto* copy = new TCHAR[n + 1];
    std::copy(lpsz, lpsz + n + 1, copy);
    return copy;
}

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(AfxCopyText(lpszAppName)) {
    AFX_CORE_STATE* core = AfxGetCoreState();
    // The core state made later would forget this object; one application per process.
    if (!core->m_bConstructed) TRACE("CWinApp: constructed before the class library's core state");
    if (core->m_pCurrentWinApp != nullptr) TRACE("CWinApp: a second application object");
    core->m_pCurrentWinApp = this;
    AfxGetThreadState()->m_pCurrentWinThread = this;
    m_hInstance = ::GetModuleHandleW(nullptr);
    m_nThreadID = ::GetCurrentThreadId();
}

CWinApp::~CWinApp() {
    delete[] m_pszAppName;
    delete[] m_pszExeName;
    delete[] m_pszRegistryKey;
    delete[] m_pszProfileName;
    delete[] m_lpCmdLine;
    if (AfxGetCoreState()->m_pCurrentWinApp == this) AfxGetCoreState()->m_pCurrentWinApp = nullptr;
    if (AfxGetThreadState()->m_pCurrentWinThread == this) AfxGetThreadState()->m_pCurrentWinThread = nullptr;
}

CWinApp* AfxGetApp() { return AfxGetCoreState()->m_pCurrentWinApp; }

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    // The result of a run that showed a window: the parameter of the last message taken.
    return static_cast<int>(AfxGetThreadState()->m_msgCur.wParam);
}

int CWinApp::Run() {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0)) {
        AfxGetThreadState()->m_msgCur = msg;
        ::DispatchMessageW(&msg);
    }
    AfxGetThreadState()->m_msgCur = msg;
    return ExitInstance();
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    delete[] m_pszRegistryKey;
    m_pszRegistryKey = AfxCopyText(lpszRegistryKey);
    delete[] m_pszProfileName;
    m_pszProfileName = AfxCopyText(m_pszAppName);
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE h = AfxGetCoreState()->m_hCurrentResourceHandle;
    return h ? h : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { AfxGetCoreState()->m_hCurrentResourceHandle = hInstResource; }

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf) {
    const int nMax = static_cast<int>(nMaxBuf);
    int n = ::LoadStringW(AfxGetResourceHandle(), nID, lpszBuf, nMax);
    if (n == 0) n = ::LoadStringW(user::ClassLibraryModule(), nID, lpszBuf, nMax);
    if (n == 0 && nMax > 0) lpszBuf[0] = 0;
    return n;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    // Owned by the window the user works in: the active dialog, or else the main window.
    HWND hWndOwner = nullptr;
    if (HWND focus = ::GetFocus()) {
        for (hWndOwner = focus; ::GetWindowLongW(hWndOwner, GWL_STYLE) & WS_CHILD;) {
            hWndOwner = ::GetParent(hWndOwner);
        }
    } else if (m_pMainWnd != nullptr) {
        hWndOwner = m_pMainWnd->m_hWnd;
    }
    if ((nType & MB_ICONMASK) == 0) nType |= MB_ICONEXCLAMATION;
    nType |= MB_SETFOREGROUND;
    return ::MessageBoxW(hWndOwner, lpszPrompt, m_pszAppName, nType);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
    if ((nType & MB_ICONMASK) == 0) nType |= MB_ICONEXCLAMATION;
    return ::MessageBoxW(nullptr, lpszText, nullptr, nType | MB_SETFOREGROUND);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    TCHAR text[256];
    AfxLoadString(nIDPrompt, text, 256);
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    TCHAR message[512];
    if (GetErrorMessage(message, 512)) return AfxMessageBox(message, nType);
    return AfxMessageBox(nMessageID, nType);
}
