// Message maps and the dispatch through them.
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The map holds just the end entry, so a search in it finds nothing.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    // The null base-map function ends every chain walk at this class.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The first entry that matches message and code and whose inclusive ID range holds nID wins: nID
// 103 fits an entry from 100 to 105.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg,
                                            UINT nCode, UINT nID) {
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID &&
            nID <= lpEntry->nLastID) {
            return lpEntry;
        }
    }
    return nullptr;
}

// The derived class's map is searched before each base map, so an entry there overrides the same
// command in a base.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry =
            AfxFindMessageEntry(map->lpEntries, WM_COMMAND, static_cast<UINT>(nCode), nID);
        if (entry != nullptr) {
            (this->*entry->pfn)();  // AfxSigCmd_v: the only kind a command entry has
            return TRUE;
        }
    }
    return FALSE;
}
