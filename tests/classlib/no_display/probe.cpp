// A program of the class library whose display cannot be started.
#include <afxwin.h>

#include <cstdio>

#include "user_internal.h"

class CNoDisplayApp : public CWinApp {
public:
    BOOL InitApplication() override {
        user::SetDisplayStarter([] { return false; });
        return TRUE;
    }

    BOOL InitInstance() override {
        std::fputs("InitInstance\n", stdout);  // must not come: there is nothing to show it on
        return FALSE;
    }
};

CNoDisplayApp theApp AFX_APP_STATIC;
