// The class library's exceptions, thrown as pointers.
#include "afx.h"

// Has no message of its own, so ReportError shows the given string instead.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError > 0) *lpszError = 0;
    return FALSE;
}

// Thrown as heap pointers; the catcher calls Delete.
void AfxThrowResourceException() { throw new CResourceException; }

void AfxThrowUserException() { throw new CUserException; }
