// Where resources are looked up: the program's module, and for strings the program lacks, the
// class library's own.
#include "afxwin.h"

#include "afx_state.h"
#include "user_resource_modules.h"

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE h = AfxGetCoreState()->m_hCurrentResourceHandle;
    return h ? h : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { AfxGetCoreState()->m_hCurrentResourceHandle = hInstResource; }

int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf) {
    const int nMax = static_cast<int>(nMaxBuf);
    int n = ::LoadStringW(AfxGetResourceHandle(), nID, lpszBuf, nMax);
    if (n == 0) n = ::LoadStringW(user::ClassLibraryModule(), nID, lpszBuf, nMax);
    if (n == 0 && nMax > 0) lpszBuf[0] = 0;
    return n;
}
