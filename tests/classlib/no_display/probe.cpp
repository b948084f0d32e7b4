// A program of the class library whose display cannot be started: its driver's start fails.
#include <afxwin.h>

#include <cstdio>

#include "crt/process_start.h"
#include "user_driver.h"

class CNoDisplayApp : public CWinApp {
public:
    BOOL InitInstance() override {
        std::fputs("InitInstance\n", stdout);  // must not come: there is nothing to show it on
        return FALSE;
    }
};

CNoDisplayApp theApp AFX_APP_STATIC;

int main(int argc, char** argv) {
    user::Driver noScreen{};
    noScreen.start = [] { return false; };
    user::SetDriver(noScreen);
    return crt::StartProcess(argc, argv);
}
