#include "afx_state.h"

#include <aygshell.h>

#include "afx_internal.h"
#include "crt/static_trace.h"
#include "crt/stdout_buffer.h"
#include "user_resource_modules.h"

namespace {

// The class library's own texts are a resource module of their own: named here, so that every
// program of the class library has them.
[[gnu::used]] const bool* const g_classLibraryTexts = &kQuellorClassLibraryResources;

AFX_CORE_STATE g_coreState __attribute__((init_priority(102)));
_AFX_WIN_STATE g_winState;

}  // namespace

// Made after the standard output stream, which it names so that every program of the class
// library has the run time's log sink under std::cout.
AFX_CORE_STATE::AFX_CORE_STATE() : m_bConstructed(true) {
    crt::StandardOutput();
    crt::TraceStatic("afxcore+");
}

AFX_CORE_STATE::~AFX_CORE_STATE() {
    crt::TraceStatic("afxcore-");
    m_bConstructed = false;
    m_pCurrentWinApp = nullptr;
}

AFX_CORE_STATE* AfxGetCoreState() { return &g_coreState; }

_AFX_WIN_STATE::_AFX_WIN_STATE() { crt::TraceStatic("afxwin+"); }

_AFX_WIN_STATE::~_AFX_WIN_STATE() { crt::TraceStatic("afxwin-"); }

_AFX_WIN_STATE* AfxGetWinState() { return &g_winState; }

_AFX_AYGSHELL_STATE::_AFX_AYGSHELL_STATE()
    : m_dwFullScreenFlags(AfxGetPlatform() == AfxPlatform::PocketPC
                              ? SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_EMPTYMENU
                              : SHIDIF_SIZEDLGFULLSCREEN) {
    crt::TraceStatic("aygshell+");
}

_AFX_AYGSHELL_STATE::~_AFX_AYGSHELL_STATE() { crt::TraceStatic("aygshell-"); }

_AFX_AYGSHELL_STATE* AfxGetAygshellState() {
    static _AFX_AYGSHELL_STATE state;
    return &state;
}
