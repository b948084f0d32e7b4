// The probe's mutex object, made after the application object and destroyed before it.
#include <afxmt.h>
#include <afxwin.h>

#include "probe.h"

class CProbeLock : public CMutex {
public:
    CProbeLock() : CMutex(FALSE, NULL, NULL) { Record(AfxGetApp() != nullptr ? "lock+" : "lock+(no-app)"); }
    ~CProbeLock() override { Record(AfxGetApp() != nullptr ? "lock-" : "lock-(no-app)"); }
};

CProbeLock g_probeLock AFX_PROGRAM_STATIC;
