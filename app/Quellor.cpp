#include "Quellor.h"

#include <aygshell.h>

#include "QuellorDlg.h"

BEGIN_MESSAGE_MAP(CQuellorApp, CWinApp)
END_MESSAGE_MAP()

CQuellorApp::CQuellorApp()
    : CWinApp()
{
}

CQuellorApp theApp AFX_APP_STATIC;

BOOL CQuellorApp::InitInstance()
{
    SHInitExtraControls();

    SetRegistryKey(_T("Applications locales générées par AppWizard"));

    CQuellorDlg dlg;
    m_pMainWnd = &dlg;
    INT_PTR nResponse = dlg.DoModal();
    if (nResponse == IDOK)
    {
        // OK has stored the edit box's value in the counter.
    }
    else if (nResponse == IDCANCEL)
    {
        // Cancel: nothing to keep.
    }

    // The dialog has closed: end the application rather than start its message loop.
    return FALSE;
}
