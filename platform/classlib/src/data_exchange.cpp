// Data exchange between a dialog's controls and the program's variables.
#include "afxwin.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kNumberChars = 64;   // the formatted value and the text read back, with the NUL
constexpr int kCompareChars = 256; // the box's current text when deciding whether to rewrite

int Length(LPCTSTR s) {
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// Writes the text only when the box shows something else, so an unchanged value neither
// flickers nor moves the caret.
void SetWindowTextIfChanged(HWND hWndCtrl, LPCTSTR lpszNew) {
    const int nNewLen = Length(lpszNew);
    TCHAR szOld[kCompareChars];
    if (nNewLen > kCompareChars || ::GetWindowTextW(hWndCtrl, szOld, kCompareChars) != nNewLen ||
        std::memcmp(szOld, lpszNew, static_cast<std::size_t>(nNewLen) * sizeof(TCHAR)) != 0) {
        ::SetWindowTextW(hWndCtrl, lpszNew);
    }
}

bool IsScanSpace(TCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == nullptr) {
        TRACE("Error: no data exchange control with ID 0x%04X.", static_cast<unsigned>(nIDC));
        AfxThrowResourceException();
    }
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWndCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail() {
    if (m_idLastControl != 0) {
        HWND hWndLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl));
        ::SetFocus(hWndLastControl);
        if (m_bEditLastControl) ::SendMessageW(hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

BOOL AfxScanInt(LPCTSTR lpsz, int* pnValue) {
    while (IsScanSpace(*lpsz)) ++lpsz;
    const bool negative = *lpsz == u'-';
    if (*lpsz == u'-' || *lpsz == u'+') ++lpsz;
    if (*lpsz < u'0' || *lpsz > u'9') return FALSE;
    // The magnitude is gathered as a negative number, whose range includes -2147483648.
    long long value = 0;
    for (; *lpsz >= u'0' && *lpsz <= u'9'; ++lpsz) {
        value = value * 10 - (*lpsz - u'0');
        if (value < -2147483648LL) return FALSE;
    }
    if (!negative) {
        if (value < -2147483647LL) return FALSE;
        value = -value;
    }
    *pnValue = static_cast<int>(value);
    return TRUE;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    TCHAR szT[kNumberChars];
    if (pDX->m_bSaveAndValidate) {
        ::GetWindowTextW(hWndCtrl, szT, kNumberChars);
        if (!AfxScanInt(szT, &value)) {
            AfxMessageBox(AFX_IDP_PARSE_INT);
            pDX->Fail();
        }
    } else {
        char narrow[kNumberChars];
        std::snprintf(narrow, sizeof narrow, "%d", value);
        int i = 0;
        for (; narrow[i] != 0 && i < kNumberChars - 1; ++i) szT[i] = static_cast<TCHAR>(narrow[i]);
        szT[i] = 0;
        SetWindowTextIfChanged(hWndCtrl, szT);
    }
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // One transfer at a time on a window: a second one, begun from a message loop that the
    // first runs (its prompt's), does nothing.
    if (state->m_hLockoutNotifyWindow == m_hWnd) return FALSE;

    CDataExchange dx(this, bSaveAndValidate);
    struct Lockout {
        _AFX_THREAD_STATE* state;
        HWND old;
        ~Lockout() { state->m_hLockoutNotifyWindow = old; }  // restored however the hook ends
    } lockout{state, state->m_hLockoutNotifyWindow};
    state->m_hLockoutNotifyWindow = m_hWnd;

    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();  // the user has been told already
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
    } catch (const std::bad_alloc&) {
        // Exhausted memory: shown as the class library's exceptions without a message of their
        // own are.
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONEXCLAMATION);
    }
    return FALSE;
}
