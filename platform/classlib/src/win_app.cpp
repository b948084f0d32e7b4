// The application object: its names, its hooks for the main routine and its message loop.
#include "afxwin.h"

#include "afx_state.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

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

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}
