// The window system's types, messages and calls.
#pragma once

#include "winbase.h"
#include "winuser_styles.h"

// Each handle type points to its own incomplete struct, so passing an HICON where an HWND is
// wanted fails to compile.
typedef struct HWND__* HWND;
typedef struct HICON__* HICON;
// Message parameters and results are pointer-sized, so a handle or a pointer can travel in an
// LPARAM.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef std::uintptr_t DWORD_PTR;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

// The rectangle is stored as edges, not as a size: width is right - left, unlike user::Rect, which
// holds x, y, width and height.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// LOWORD takes the low 16 bits and HIWORD the next 16; a WM_COMMAND's wParam carries the control
// id in LOWORD and the notification code in HIWORD.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
// Each half is cut to a WORD first, then the high one is shifted up: MAKELONG(5, 0x0300) is
// 0x03000005.
#define MAKELONG(a, b) \
    (static_cast<LONG>(static_cast<WORD>(a) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The DWORD step zero-extends, so with 64-bit parameters MAKELPARAM(5, 0xFFFF) is
// 0x00000000FFFF0005 rather than a negative value.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_NOTIFY 0x004E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define BM_CLICK 0x00F5
#define WM_USER 0x0400

// Notification codes and command identifiers.
#define BN_CLICKED 0
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
// Since BN_CLICKED is 0, a click on the OK button reaches its dialog as WM_COMMAND with wParam
// MAKEWPARAM(IDOK, BN_CLICKED), which is just 1.
#define IDOK 1
#define IDCANCEL 2

#define ICON_SMALL 0
#define ICON_BIG 1

// Edit control messages.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1

// Dialog manager messages and answers.
#define DM_GETDEFID (WM_USER + 0)
#define DC_HASDEFID 0x534B
#define WM_GETDLGCODE 0x0087
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_BUTTON 0x2000
#define DLGC_WANTCHARS 0x0080

// Mouse key states in a mouse message's first parameter.
#define MK_LBUTTON 0x0001
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
// VK_END through VK_DOWN run from 0x23 to 0x28 without a gap, so the arrow keys span VK_LEFT to
// VK_DOWN.
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E

// Message box types and results.
#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
// The icon kinds share one nibble: (MB_OK | MB_ICONQUESTION) & MB_ICONMASK is 0x20, the icon
// alone, as WindowSnapshot::messageBoxIcon holds it.
#define MB_ICONMASK 0x000000F0L
#define MB_SETFOREGROUND 0x00010000L

// PeekMessage.
#define PM_NOREMOVE 0x0000
// This is PeekMessageW's last argument. Without PM_REMOVE the message stays queued, just as
// MessageQueue::Get only looks at it when called without remove.
#define PM_REMOVE 0x0001

// GetWindowLong.
#define GWLP_WNDPROC (-4)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)

#define SW_HIDE 0
// These are the only ShowWindow commands here: hide, or show.
#define SW_SHOW 5

// Messages and windows.
LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg);
LRESULT WINAPI DispatchMessageW(const MSG* lpMsg);
// Only the wide-character forms are declared, and each plain name is a macro for one of them.
#define SendMessage SendMessageW
#define PostMessage PostMessageW
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW

// A timer's WM_TIMER is made only when the thread's queue holds nothing else, so posted messages
// come first and a busy queue delays it.
UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
int WINAPI GetWindowTextLengthW(HWND hWnd);
BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString);
#define GetWindowText GetWindowTextW
#define SetWindowText SetWindowTextW
// Use the Ptr forms for GWLP_WNDPROC and GWLP_USERDATA, because a LONG is too narrow for a pointer
// where pointers are 64-bit.
LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex);
LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex);
LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
// Calls a procedure saved from SetWindowLongPtrW(GWLP_WNDPROC), so a replacement procedure can
// hand on the messages it does not handle.
LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam);
HWND WINAPI GetParent(HWND hWnd);
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL WINAPI IsWindow(HWND hWnd);
BOOL WINAPI DestroyWindow(HWND hWnd);
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
BOOL WINAPI IsWindowVisible(HWND hWnd);
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
BOOL WINAPI IsWindowEnabled(HWND hWnd);
HWND WINAPI SetFocus(HWND hWnd);
HWND WINAPI GetFocus();
SHORT WINAPI GetKeyState(int nVirtKey);
// With the lowest bit of the handle set, the window comes to the front with the windows it owns.
BOOL WINAPI SetForegroundWindow(HWND hWnd);

// The screen's top-level windows, front first: this process's, then other processes' as far as
// the display can list them. Other processes' windows answer the calls below from what was read
// when they were listed.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND hWnd, LPARAM lParam);
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
// The window's process; the result, its thread, is 0 for another process's window.
DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
#define GetClassName GetClassNameW
#define GW_OWNER 4
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);

// The dialog manager.
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCVOID lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg);
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
int WINAPI GetDlgCtrlID(HWND hWnd);
// The box keeps the type bits of uType, and MessageBoxType reports them.
int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
#define IsDialogMessage IsDialogMessageW
#define MessageBox MessageBoxW

#include "user_resources.h"
