// The increment side: one worker for the life of the program, and the "++" button that hands
// it the kernel mutex for one increment per press.
#include "CounterLocks.h"
#include "LogLines.h"
#include "QuellorDlg.h"

UINT IncrementThreadProc(LPVOID pParam)
{
    int* pnCounter = static_cast<int*>(pParam);
    for (;;) {
        std::cout << LOG_INCREMENT_BLOCKED;
        ::WaitForSingleObject(g_hCounterMutex, INFINITE);
        // Unsigned arithmetic wraps without overflow; 2147483647 becomes -2147483648.
        *pnCounter = static_cast<int>(static_cast<unsigned int>(*pnCounter) + 1u);
        ::Sleep(2000);
        ::ReleaseMutex(g_hCounterMutex);
        std::cout << LOG_INCREMENT_DONE;
    }
}

void CQuellorDlg::OnPlusClicked()
{
    // The worker waiting for the mutex gets it at this release, before our own wait can.
    ::ReleaseMutex(g_hCounterMutex);
    std::cout << LOG_DISPLAY_BLOCKED;
    ::WaitForSingleObject(g_hCounterMutex, INFINITE);
    std::cout << LOG_DISPLAY_REFRESHED;
}
