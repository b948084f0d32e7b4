// The probe's application object: it records when it is made and destroyed, what it finds of
// the class library then, and the main routine's steps.
#include <afxwin.h>

#include "probe.h"

class CProbeApp : public CWinApp {
public:
    CProbeApp() { Record(AfxGetApp() == this ? "app+" : "app+(not-current)"); }
    ~CProbeApp() override { Record("app-"); }

    BOOL InitInstance() override {
        Record("init");
        AfxGetAygshellState();  // the shell's state, first used while the program runs
        // A message on the thread's queue: an application message loop would take it.
        ::PostMessageW(NULL, WM_USER + 1, 0, 0);
        CDialog dlg(999);  // no such template: the modal run fails before any window exists
        m_pMainWnd = &dlg;
        Record(dlg.DoModal() == -1 ? "modal-failed" : "modal-ran");
        return FALSE;
    }

    int ExitInstance() override {
        MSG msg;
        Record(::PeekMessageW(&msg, NULL, WM_USER + 1, WM_USER + 1, PM_NOREMOVE) ? "exit(queue-untouched)"
                                                                                : "exit(queue-taken)");
        Record(m_pMainWnd == nullptr ? "no-main-window" : "main-window-left");
        return 7;
    }
};

CProbeApp theApp AFX_APP_STATIC;
