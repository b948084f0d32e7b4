// The class library's synchronisation objects.
#pragma once

#include "afx.h"

class CSyncObject : public CObject {
public:
    explicit CSyncObject(LPCTSTR pstrName);
    ~CSyncObject() override;

    // TRUE when the caller has become the owner: the wait ended with WAIT_OBJECT_0, or with
    // WAIT_ABANDONED because the previous owner ended without releasing.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;

    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject = nullptr;
};

class CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    ~CMutex() override = default;

    // One release of the kernel mutex; FALSE when the caller does not own it.
    BOOL Unlock() override;
};
