// Dialog creation, the one-second refresh, and the counter's data exchange.
#include "CounterLocks.h"
#include "QuellorDlg.h"

#include "resource.h"

void CQuellorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COUNTER, g_counter);
}

BOOL CQuellorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    SetTimer(1, 1000, NULL);

    // Owned by this thread from the start: the increment worker blocks until the first "++".
    g_hCounterMutex = ::CreateMutex(NULL, TRUE, NULL);
    g_counter = 0;
    ::Sleep(1);
    AfxBeginThread(IncrementThreadProc, &g_counter, THREAD_PRIORITY_NORMAL, 0, 0, NULL);

    return TRUE;
}

void CQuellorDlg::OnTimer(UINT_PTR nIDEvent)
{
    UpdateData(FALSE);
    CDialog::OnTimer(nIDEvent);
}
