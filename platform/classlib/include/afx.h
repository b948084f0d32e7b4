// The class library's core: CObject, its exceptions and its debug output.
#pragma once

#include "winbase.h"

struct CRuntimeClass;

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    static CRuntimeClass classCObject;

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// What the class library knows of a class at run time: its name and its base.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    CRuntimeClass* m_pBaseClass;

    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                      \
public:                                                  \
    static CRuntimeClass class##class_name;              \
    CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                   \
    CRuntimeClass class_name::class##class_name = {#class_name,                          \
                                                   RUNTIME_CLASS(base_class_name)};      \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

// The class library's exceptions are thrown as pointers and deleted by whoever handles them.
class CException : public CObject {
public:
    CException() = default;
    // The exception's own message, or FALSE when it has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr);
    // Shows the exception's own message, or string `nMessageID` when it has none.
    virtual int ReportError(UINT nType = 0x30 /* MB_ICONEXCLAMATION */, UINT nMessageID = 0);
    void Delete() { delete this; }
};

// Raised when the system could not supply a resource, such as a kernel object.
class CResourceException : public CException {};

// Raised to end an operation whose failure the user has already been told of.
class CUserException : public CException {};

[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();

// The class library's debug output: one line to standard error, never to standard output.
// Where a static object of the program stands in the run time's order of construction, whatever
// the link order: after the run time's statics and the class library's core state, the
// application object first, then the program's other statics, and the class library's
// remaining statics after them. Destruction runs in the reverse order.
#define AFX_APP_STATIC __attribute__((init_priority(200)))
#define AFX_PROGRAM_STATIC __attribute__((init_priority(201)))

void AfxTrace(LPCSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
#define TRACE AfxTrace
