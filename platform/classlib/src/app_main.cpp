// The class library's main routine: the application's names, its initialisation and its end.
#include "afxwin.h"

#include <cstdio>

#include "afx_internal.h"
#include "afx_state.h"
#include "user_driver.h"

// Keeps the text after the last slash, backslash or colon, then cuts at the last dot:
// "C:\apps\Demo.exe" gives "Demo", and "a.tar.gz" gives "a.tar".
std::u16string AfxExecutableName(const std::u16string& fullPath) {
    const std::size_t slash = fullPath.find_last_of(u"/\\:");
    std::u16string name = slash == std::u16string::npos ? fullPath : fullPath.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos) name.erase(dot);
    return name;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        TRACE("AfxWinMain: no application object");
        return -1;
    }
    // A null instance, which the run time's process start passes, is replaced by the executable's
    // module handle.
    pApp->m_hInstance = hInstance ? hInstance : ::GetModuleHandleW(nullptr);
    // The earlier copy is freed, and a null command line is stored as an empty copy.
    delete[] pApp->m_lpCmdLine;
    pApp->m_lpCmdLine = AfxCopyText(lpCmdLine ? lpCmdLine : u"");
    pApp->m_nCmdShow = nCmdShow;

    TCHAR path[MAX_PATH];
    if (::GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) path[0] = 0;
    _AFX_WIN_STATE* winState = AfxGetWinState();
    winState->m_strExePath = path;
    const std::u16string exeName = AfxExecutableName(winState->m_strExePath);
    delete[] pApp->m_pszExeName;
    pApp->m_pszExeName = AfxCopyText(exeName.c_str());
    // A name given to the application's constructor wins; otherwise the string resource is used,
    // or the executable name when that loads nothing.
    if (pApp->m_pszAppName == nullptr) {
        TCHAR title[256];
        const int n = ::LoadStringW(AfxGetResourceHandle(), 0xE000, title, 256);
        pApp->m_pszAppName = AfxCopyText(n > 0 ? title : pApp->m_pszExeName);
    }

    if (!pApp->InitApplication()) return -1;
    const AfxPlatform platform = AfxGetPlatform();
    // The check keys on the full executable path, so only copies started from this same file
    // count.
    if ((platform == AfxPlatform::PocketPC || platform == AfxPlatform::Smartphone) &&
        AfxActivateRunningCopy(winState->m_strExePath)) {
        return -1;  // the running copy is in front: this one ends, having shown nothing
    }
    // The driver is started before InitInstance, which may show windows; without it the exit
    // status is 1 rather than the -1 of the other early ends.
    if (!user::StartDriver()) {
        std::fprintf(stderr, "%s: no display to show the dialog on (is DISPLAY set?)\n",
                     AfxToUtf8(exeName).c_str());
        return 1;
    }
    int nResult;
    // When InitInstance fails, any main window it already made is destroyed, and ExitInstance
    // supplies the result without running the loop.
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr) pApp->m_pMainWnd->DestroyWindow();
        nResult = pApp->ExitInstance();
    } else {
        nResult = pApp->Run();
    }
    // The temporary state of the run: the last message taken.
    AfxGetThreadState()->m_msgCur = MSG{};
    return nResult;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
