// The class library's core: CObject, its exceptions and its debug output.
#pragma once

#include "winbase.h"

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// The class library's exceptions are thrown as pointers and deleted by whoever handles them.
class CException : public CObject {
public:
    CException() = default;
    // The exception's own message, or FALSE when it has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr);
    void Delete() { delete this; }
};

// Raised when the system could not supply a resource, such as a kernel object.
class CResourceException : public CException {};

[[noreturn]] void AfxThrowResourceException();
