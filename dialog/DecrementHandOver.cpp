// The decrement side: every "--" press starts one worker, which makes at most one decrement
// under g_counterLock and ends.
#include "CounterLocks.h"
#include "LogLines.h"
#include "QuellorDlg.h"

UINT DecrementThreadProc(LPVOID pParam)
{
    int* pnCounter = static_cast<int*>(pParam);
    std::cout << LOG_DECREMENT_BLOCKED;
    g_counterLock.Lock(INFINITE);
    // Unsigned arithmetic wraps without overflow; -2147483648 becomes 2147483647.
    *pnCounter = static_cast<int>(static_cast<unsigned int>(*pnCounter) - 1u);
    ::Sleep(2000);
    g_counterLock.Unlock();
    std::cout << LOG_DECREMENT_DONE;
    return 0;
}

void CQuellorDlg::OnMinusClicked()
{
    AfxBeginThread(DecrementThreadProc, &g_counter, THREAD_PRIORITY_NORMAL, 0, 0, NULL);
    ::Sleep(1);
    // Fails, changing nothing, on the first press: we do not own the mutex object yet.
    g_counterLock.Unlock();
    std::cout << LOG_DISPLAY_BLOCKED;
    g_counterLock.Lock(INFINITE);
    std::cout << LOG_DISPLAY_REFRESHED;
}
