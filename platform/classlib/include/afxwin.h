// The class library's command targets, windows, dialogs, threads and application.
#pragma once

#include "afx.h"

#include <string>
#include "afxmsg.h"
#include "afxres.h"
#include "winuser.h"

typedef UINT(CALLBACK* AFX_THREADPROC)(LPVOID);

class CDataExchange;
class CWinApp;

// An object that receives messages through its message map.
class CCmdTarget : public CObject {
public:
    // The most derived class's map; the dispatcher walks from it to its bases.
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Routes a command (WM_COMMAND's identifier and notification code) through the maps.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    DECLARE_DYNAMIC(CCmdTarget)

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    // Binds this object to `hWnd`: from here on the window's messages come to WindowProc.
    void Attach(HWND hWnd);

    // The dispatch entry: a message for this window goes through the message maps, and what
    // no entry takes goes to the platform's default processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being dispatched, handed to the default processing.
    LRESULT Default();

    // Data exchange: the hook exchanges nothing here; UpdateData runs it.
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL DestroyWindow();

    // The default handler that a map may bind, or that a class's own handler ends with.
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr;  // the window's own procedure, for the default processing

    DECLARE_DYNAMIC(CWnd)
    DECLARE_MESSAGE_MAP()
};

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Makes the window from the template, runs it modally and returns the result of
    // EndDialog, or -1 when the window cannot be made.
    virtual INT_PTR DoModal();
    // The class library's own initialisation: the controls show the data, then the full-screen
    // set-up. TRUE leaves the first focus to the dialog manager.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);

    BOOL RunModalLoop();
    void EndModalLoop(int nResult);
    BOOL PreTranslateMessage(MSG* pMsg);

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;
    BOOL m_bFullScreen = FALSE;  // on for the Pocket PC and the Smartphone
    int m_nModalResult = -1;
    BOOL m_bContinueModal = FALSE;
    BOOL m_bInModalRun = FALSE;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()
};

// A thread started by the class library. A worker's object deletes itself when its procedure
// returns, closing the thread's handle.
class CWinThread : public CCmdTarget {
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    BOOL SetThreadPriority(int nPriority);
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;

    DECLARE_DYNAMIC(CWinThread)

private:
    static DWORD WINAPI ThreadEntry(LPVOID pThread);
};

// Starts `pfnThreadProc(pParam)` on a new thread whose priority is set before the procedure's
// first step. Returns once the thread is resumed, or null, having made nothing, on failure.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    DECLARE_MESSAGE_MAP()

public:
    // The hooks of the main routine.
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The application's message loop, for an application whose InitInstance returns TRUE; its
    // result is ExitInstance's.
    virtual int Run();

    // The icon `nIDResource` from the application's resources, or null when there is none.
    HICON LoadIcon(UINT nIDResource) const;
    // Shows a message box for the application: owned by the active dialog, captioned with the
    // application's name.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Stores a copy of the key, and makes the profile name a copy of the application's name.
    // Touches no registry.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);

    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    // Names the application holds copies of, released with it.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;

    DECLARE_DYNAMIC(CWinApp)
};

// The class library's main routine, which the run time's start enters through WinMain.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// The application's names from the executable's full path: the file name without its folder
// (after the last slash, backslash or colon) and without its extension (from its last dot).
std::u16string AfxExecutableName(const std::u16string& fullPath);

// A heap copy of a text, released with delete[].
LPTSTR AfxCopyText(LPCTSTR lpsz);

// The exchange between a dialog's controls and the program's data, for one transfer.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // Finds the control and records it as the last one prepared.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Gives the focus back to the last prepared control (an edit box with all of its text
    // selected) and ends the transfer with CUserException.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: from the controls, validating
    CWnd* m_pDlgWnd;
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// An edit box as a signed 32-bit integer, shown with "%d".
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);

// Reads a decimal integer as the C run time's "%d" scan does (white space, one sign, digits up
// to the first non-digit); FALSE when no digit comes first or the value leaves the 32-bit range.
BOOL AfxScanInt(LPCTSTR lpsz, int* pnValue);

// The class library's message boxes: a text, or a string of the program's or the class
// library's resources.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// Loads string `nID`, from the program's resources or else the class library's; 0 if neither
// has it.
int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf);

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// Where the program's own resources are looked up; the class library's own texts come from
// its own module when the program's has none.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// The device shell's state, made when first used.
struct _AFX_AYGSHELL_STATE;
_AFX_AYGSHELL_STATE* AfxGetAygshellState();

// The class library's per-thread state.
struct _AFX_THREAD_STATE {
    MSG m_lastSentMsg{};                     // the message being dispatched, for Default()
    MSG m_msgCur{};                          // the last message a message loop took
    CWinThread* m_pCurrentWinThread = nullptr;
    HWND m_hLockoutNotifyWindow = nullptr;   // the dialog whose transfer is in progress
};
_AFX_THREAD_STATE* AfxGetThreadState();
