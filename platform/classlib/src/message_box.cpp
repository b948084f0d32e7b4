// The class library's message boxes: owned by the window the user works in, captioned with the
// application's name.
#include "afxwin.h"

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
