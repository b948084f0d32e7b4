// The class library's process-wide state, in the three places the run time's order gives it.
#pragma once

#include <string>

#include "afxwin.h"

// Made before any application object, among the first statics: the application object and
// where resources are looked up.
struct AFX_CORE_STATE {
    AFX_CORE_STATE();
    ~AFX_CORE_STATE();

    bool m_bConstructed = false;  // false until made, and again once destroyed
    CWinApp* m_pCurrentWinApp = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
};
AFX_CORE_STATE* AfxGetCoreState();

// Made after the program's statics: what the main routine learns of the running executable.
struct _AFX_WIN_STATE {
    _AFX_WIN_STATE();
    ~_AFX_WIN_STATE();

    std::u16string m_strExePath;  // the executable's full path, at most MAX_PATH - 1 characters
};
_AFX_WIN_STATE* AfxGetWinState();

// The device shell's state: made when first used, so it enters the exit list last and leaves
// it first.
struct _AFX_AYGSHELL_STATE {
    _AFX_AYGSHELL_STATE();
    ~_AFX_AYGSHELL_STATE();

    DWORD m_dwFullScreenFlags;  // what SHInitDialog is asked for on this device
};
_AFX_AYGSHELL_STATE* AfxGetAygshellState();
