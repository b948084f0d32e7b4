// The main dialog: "++", "--" and the counter's edit box.
#pragma once

#include "stdafx.h"

// Dialog whose map sends "++" and "--" clicks to handlers that hand a mutex to a worker and wait,
// while a one-second timer shows the counter.
class CQuellorDlg : public CDialog
{
public:
    CQuellorDlg(CWnd* pParent = NULL);
    virtual ~CQuellorDlg();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();

    HICON m_hIcon;

public:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPlusClicked();
    afx_msg void OnMinusClicked();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()
};

// Worker procedures; each is started with a pointer to g_counter.
UINT IncrementThreadProc(LPVOID pParam);
UINT DecrementThreadProc(LPVOID pParam);
