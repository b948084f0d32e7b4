// Compiled by the tests twice: as it stands it must compile; with BAD_HANDLER set, a handler
// whose signature does not fit its entry's kind must stop the compiler.
#include <afxwin.h>

class CKindsDlg : public CDialog {
public:
    CKindsDlg() : CDialog(102) {}

#if BAD_HANDLER == 1
    void OnSize(UINT nType, int cx);  // one argument short
#else
    void OnSize(UINT nType, int cx, int cy);
#endif
#if BAD_HANDLER == 2
    void OnTimer(int nIDEvent, int extra);
#else
    void OnTimer(UINT_PTR nIDEvent);
#endif
#if BAD_HANDLER == 3
    void OnClicked(int code);  // a command handler takes nothing
#else
    void OnClicked();
#endif

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKindsDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_BN_CLICKED(1000, &CKindsDlg::OnClicked)
END_MESSAGE_MAP()
