// An exception shown to the user: in a message box, with its own message or a given string.
#include "afxwin.h"

int CException::ReportError(UINT nType, UINT nMessageID) {
    TCHAR message[512];
    if (GetErrorMessage(message, 512)) return AfxMessageBox(message, nType);
    return AfxMessageBox(nMessageID, nType);
}
