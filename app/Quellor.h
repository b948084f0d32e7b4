// The application: it runs the main dialog and ends with it.
#pragma once

#include "stdafx.h"

class CQuellorApp : public CWinApp
{
public:
    CQuellorApp();

    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()
};

extern CQuellorApp theApp;
