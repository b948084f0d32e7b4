// Message maps: one constant table per class, linked to its base class's table.
//
// Each entry holds the message, the notification code, the first and last control identifier,
// the handler's kind (which arguments it takes) and the handler. The entry macros cast the
// handler to the exact signature of its kind first, so a handler that does not fit its kind
// does not compile; the dispatcher casts it back to that same signature before calling it.
#pragma once

#include "winuser.h"

class CCmdTarget;
class CWnd;

typedef void (CCmdTarget::*AFX_PMSG)();

enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSigCmd_v,  // void (): a command or a control's notification
    AfxSig_vwii,  // void (UINT nType, int cx, int cy): WM_SIZE
    AfxSig_vw,    // void (UINT_PTR nIDEvent): WM_TIMER
    AfxSig_lwl,   // LRESULT (WPARAM, LPARAM): any message, uncracked
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;    // notification code, for WM_COMMAND and WM_NOTIFY
    UINT nID;      // first control identifier
    UINT nLastID;  // last control identifier
    AfxSig nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define CN_COMMAND 0

// Converting a member function pointer to another member function type and back gives the
// original pointer, so the dispatcher can call each handler through its own signature.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <class Pmf>
inline AFX_PMSG AfxToPmsg(Pmf pmf) {
    return reinterpret_cast<AFX_PMSG>(pmf);
}
template <class Pmf>
inline Pmf AfxFromPmsg(AFX_PMSG pmsg) {
    return reinterpret_cast<Pmf>(pmsg);
}
#pragma GCC diagnostic pop

// The first entry of `lpEntry`'s table (ended by an AfxSig_end entry) that takes the message.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg,
                                            UINT nCode, UINT nID);

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const AFX_MSGMAP* GetThisMessageMap();              \
    const AFX_MSGMAP* GetMessageMap() const override;          \
                                                               \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                     \
        return GetThisMessageMap();                                         \
    }                                                                       \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                       \
        typedef theClass ThisClass;                                         \
        typedef baseClass TheBaseClass;                                     \
        static_assert(sizeof(ThisClass) > 0);                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                  \
    {0, 0, 0, 0, AfxSig_end, nullptr}};                                    \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                          &_messageEntries[0]};            \
    return &messageMap;                                                    \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSigCmd_v, \
     static_cast<AFX_PMSG>(memberFxn)},

#define ON_CONTROL(wNotifyCode, id, memberFxn)                                     \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id),           \
     static_cast<UINT>(id), AfxSigCmd_v, static_cast<AFX_PMSG>(memberFxn)},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

#define ON_WM_SIZE()                                                                 \
    {WM_SIZE, 0, 0, 0, AfxSig_vwii,                                                  \
     AfxToPmsg(static_cast<void (CWnd::*)(UINT, int, int)>(&ThisClass::OnSize))},

#define ON_WM_TIMER()                                                                      \
    {WM_TIMER, 0, 0, 0, AfxSig_vw,                                                         \
     AfxToPmsg(static_cast<void (CWnd::*)(UINT_PTR)>(&ThisClass::OnTimer))},

#define ON_MESSAGE(message, memberFxn)                                                  \
    {message, 0, 0, 0, AfxSig_lwl,                                                      \
     AfxToPmsg(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(memberFxn))},

#define afx_msg
