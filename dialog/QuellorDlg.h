// The main dialog.
#pragma once

#include "stdafx.h"

class CQuellorDlg {
public:
    // "++": hands the kernel mutex to the increment worker for one increment.
    void OnPlusClicked();
    // "--": starts a decrement worker and hands it the mutex object.
    void OnMinusClicked();
};

UINT IncrementThreadProc(LPVOID pParam);
UINT DecrementThreadProc(LPVOID pParam);
