// The class library's per-thread state, made on each thread's first use.
#include "afxwin.h"

_AFX_THREAD_STATE* AfxGetThreadState() {
    thread_local _AFX_THREAD_STATE state;
    return &state;
}
