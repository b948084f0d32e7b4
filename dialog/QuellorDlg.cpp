// The dialog class: construction, its message map and its size handling.
#include "QuellorDlg.h"

#include "resource.h"

CQuellorDlg::CQuellorDlg(CWnd* pParent /*=NULL*/)
    : CDialog(IDD_QUELLOR_DIALOG, pParent)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CQuellorDlg::~CQuellorDlg()
{
}

BEGIN_MESSAGE_MAP(CQuellorDlg, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_PLUS, &CQuellorDlg::OnPlusClicked)
    ON_BN_CLICKED(IDC_MINUS, &CQuellorDlg::OnMinusClicked)
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CQuellorDlg::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    // The layout of the template stays as it is, whatever the size or the orientation.
}
