// The dialog's message map: which table takes each message, and which handler it calls.
#include <gtest/gtest.h>

#include <optional>

#include "QuellorDlg.h"
#include "resource.h"

namespace {

// The handlers the maps bind, cast as the entry macros cast them.
const AFX_PMSG kOnSize =
    AfxToPmsg(static_cast<void (CWnd::*)(UINT, int, int)>(&CQuellorDlg::OnSize));
const AFX_PMSG kOnTimer = AfxToPmsg(static_cast<void (CWnd::*)(UINT_PTR)>(&CQuellorDlg::OnTimer));
// Command handlers are cast straight to AFX_PMSG; OK and Cancel resolve to CDialog's own
// operations.
const AFX_PMSG kOnPlus = static_cast<AFX_PMSG>(&CQuellorDlg::OnPlusClicked);
const AFX_PMSG kOnMinus = static_cast<AFX_PMSG>(&CQuellorDlg::OnMinusClicked);
const AFX_PMSG kOnOK = static_cast<AFX_PMSG>(&CDialog::OnOK);
const AFX_PMSG kOnCancel = static_cast<AFX_PMSG>(&CDialog::OnCancel);

struct Found {
    int depth;  // 0: the dialog's own table, 1: CDialog's, ...
    const AFX_MSGMAP_ENTRY* entry;
};

// The first entry along the chain of maps that takes the message, as the dispatcher looks.
std::optional<Found> Lookup(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    // Notification code and id matter only for WM_COMMAND; other messages are looked up with
    // zeros.
    const bool command = message == WM_COMMAND;
    // Follows pfnGetBaseMap from table to table until there is none; depth counts the steps taken.
    for (int depth = 0; map != nullptr; ++depth, map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The first match in the shallowest table wins, so a derived entry hides a base one.
        if (auto e = AfxFindMessageEntry(map->lpEntries, message, command ? code : 0, command ? id : 0)) {
            return Found{depth, e};
        }
    }
    return std::nullopt;
}

// A plain application object; each test makes one before its dialog.
class TestDialogApp : public CWinApp {};

// The class library calls GetMessageMap through CCmdTarget, where it is public.
const AFX_MSGMAP* MapOf(const CCmdTarget& target) { return target.GetMessageMap(); }

TEST(MessageMap, EachMessageReachesTheHandlerItsTableBinds) {
    TestDialogApp app;
    CQuellorDlg dlg;
    struct Row {
        const char* what;
        UINT message, code, id;
        int depth;  // -1: no entry anywhere
        AFX_PMSG handler;
        AfxSig sig;
    };
    // Depth 1 marks entries found in CDialog's table; rows with depth -1 have no entry in any
    // table.
    const Row kRows[] = {
        {"size", WM_SIZE, 0, 0, 0, kOnSize, AfxSig_vwii},
        {"++ clicked", WM_COMMAND, BN_CLICKED, IDC_PLUS, 0, kOnPlus, AfxSigCmd_v},
        {"-- clicked", WM_COMMAND, BN_CLICKED, IDC_MINUS, 0, kOnMinus, AfxSigCmd_v},
        {"timer", WM_TIMER, 0, 0, 0, kOnTimer, AfxSig_vw},
        {"OK", WM_COMMAND, 0, IDOK, 1, kOnOK, AfxSigCmd_v},
        {"Cancel", WM_COMMAND, 0, IDCANCEL, 1, kOnCancel, AfxSigCmd_v},
        {"edit changed", WM_COMMAND, EN_CHANGE, IDC_COUNTER, -1, nullptr, AfxSig_end},
        {"edit updated", WM_COMMAND, EN_UPDATE, IDC_COUNTER, -1, nullptr, AfxSig_end},
        {"edit clicked code", WM_COMMAND, BN_CLICKED, IDC_COUNTER, -1, nullptr, AfxSig_end},
        {"++ other code", WM_COMMAND, 5, IDC_PLUS, -1, nullptr, AfxSig_end},
        {"-- other code", WM_COMMAND, 6, IDC_MINUS, -1, nullptr, AfxSig_end},
        {"paint", WM_PAINT, 0, 0, -1, nullptr, AfxSig_end},
        {"close", WM_CLOSE, 0, 0, -1, nullptr, AfxSig_end},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        const auto found = Lookup(MapOf(dlg), row.message, row.code, row.id);
        if (row.depth < 0) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->depth, row.depth);
        // Pointers to members are compared with ==, so the check goes through EXPECT_TRUE.
        EXPECT_TRUE(found->entry->pfn == row.handler);
        EXPECT_EQ(found->entry->nSig, row.sig);
    }
}

TEST(MessageMap, DialogTableHoldsItsFourEntriesInOrderAndLinksToCDialog) {
    TestDialogApp app;
    CQuellorDlg dlg;
    const AFX_MSGMAP* map = MapOf(dlg);
    // Steps through the entries in order, so the four must appear in exactly this sequence.
    const AFX_MSGMAP_ENTRY* e = map->lpEntries;
    const struct {
        UINT message, code, first, last;
        AFX_PMSG handler;
    } kEntries[] = {{WM_SIZE, 0, 0, 0, kOnSize},
                    {WM_COMMAND, BN_CLICKED, IDC_PLUS, IDC_PLUS, kOnPlus},
                    {WM_COMMAND, BN_CLICKED, IDC_MINUS, IDC_MINUS, kOnMinus},
                    {WM_TIMER, 0, 0, 0, kOnTimer}};
    for (const auto& expected : kEntries) {
        EXPECT_EQ(e->nMessage, expected.message);
        EXPECT_EQ(e->nCode, expected.code);
        EXPECT_EQ(e->nID, expected.first);
        EXPECT_EQ(e->nLastID, expected.last);
        EXPECT_TRUE(e->pfn == expected.handler);
        ++e;
    }
    // The terminating entry comes right after the fourth.
    EXPECT_EQ(e->nSig, AfxSig_end);
    ASSERT_NE(map->pfnGetBaseMap, nullptr);
    // A plain CDialog returns CDialog's table, so the dialog's base link must lead there and its
    // own table must differ.
    CDialog plain(IDD_QUELLOR_DIALOG);
    EXPECT_EQ(map->pfnGetBaseMap(), MapOf(plain));
    EXPECT_NE(map, MapOf(plain));
}

// Records what reaches CDialog's operations and the default processing.
class ObservedDlg : public CQuellorDlg {
public:
    // Counting replaces the default OK and Cancel behaviour, so these tests can see each call.
    void OnOK() override { ++ok; }
    void OnCancel() override { ++cancel; }
    // Records each message that reaches default processing instead of passing it on.
    LRESULT DefWindowProc(UINT message, WPARAM, LPARAM) override {
        defaults.push_back(message);
        return 0;
    }
    int ok = 0;
    int cancel = 0;
    std::vector<UINT> defaults;
};

TEST(MessageMap, SizeIsTakenByTheDialogAndGoesNoFurther) {
    TestDialogApp app;
    ObservedDlg dlg;
    // The lParam packs a width of 240 and a height of 320.
    dlg.WindowProc(WM_SIZE, 0, MAKELPARAM(240, 320));
    EXPECT_TRUE(dlg.defaults.empty());
    dlg.WindowProc(WM_PAINT, 0, 0);  // no entry anywhere: the default processing has it
    EXPECT_EQ(dlg.defaults, std::vector<UINT>{WM_PAINT});
}

TEST(MessageMap, OkAndCancelReachCDialogsOperations) {
    TestDialogApp app;
    ObservedDlg dlg;
    // 1 is the result WindowProc gives for a command that an entry handled.
    EXPECT_EQ(dlg.WindowProc(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0), 1);
    EXPECT_EQ(dlg.ok, 1);
    EXPECT_EQ(dlg.WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0), 1);
    EXPECT_EQ(dlg.cancel, 1);
    // Neither command fell through to default processing.
    EXPECT_TRUE(dlg.defaults.empty());
}

TEST(MessageMap, CommandsWithoutAnEntryGoToTheDefaultProcessing) {
    TestDialogApp app;
    ObservedDlg dlg;
    dlg.WindowProc(WM_COMMAND, MAKEWPARAM(IDC_COUNTER, EN_CHANGE), 0);
    // Code 5 on the "++" id misses the BN_CLICKED entry, so it falls through like the edit
    // notification.
    dlg.WindowProc(WM_COMMAND, MAKEWPARAM(IDC_PLUS, 5), 0);
    EXPECT_EQ(dlg.defaults, (std::vector<UINT>{WM_COMMAND, WM_COMMAND}));
    EXPECT_EQ(dlg.ok + dlg.cancel, 0);
}

}  // namespace
