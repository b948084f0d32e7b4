#include "afx.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

CRuntimeClass CObject::classCObject = {"CObject", nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == pBaseClass) return TRUE;
    }
    return FALSE;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError > 0) *lpszError = 0;
    return FALSE;
}

void AfxThrowResourceException() { throw new CResourceException; }

void AfxThrowUserException() { throw new CUserException; }

void AfxTrace(LPCSTR lpszFormat, ...) {
    char line[512];
    va_list args;
    va_start(args, lpszFormat);
    std::vsnprintf(line, sizeof line, lpszFormat, args);
    va_end(args);
    // One write, so a line from another thread cannot cut into it.
    std::size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') {
        if (n == sizeof line - 1) --n;
        line[n++] = '\n';
    }
    std::fwrite(line, 1, n, stderr);
}
