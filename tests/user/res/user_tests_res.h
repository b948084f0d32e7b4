// Resource ids of the window system's test resources, shared by the scripts and the tests.
//
// Read by the resource compiler as well as the C++ compiler: only #define, #ifndef and comments.

// The dialogs.
#define IDD_BUTTONS 200     // every kind of control the dialog manager treats apart
#define IDD_LARGE_FONT 201  // IDD_BUTTONS's first two controls, in a font twice as large
#define IDD_EDIT_FIRST 202  // an edit box with text, named by its class name, first
#define IDD_NO_TAB_STOP 203 // nothing the focus can go to
#define IDD_TWO_BUTTONS_AND_BOX 204  // two push buttons and an edit box, no OK button

#define IDC_FIRST 1110   // IDD_TWO_BUTTONS_AND_BOX's first push button, the first tab stop
#define IDC_SECOND 1111  // its second push button
#define IDC_BOX 1112     // its edit box, 68 by 21 dialog units

#define IDC_ONE 1100     // a push button, the first tab stop
#define IDC_NO_TAB 1101  // a push button without WS_TABSTOP
#define IDC_EDIT 1102    // an edit box
#define IDC_OFF 1103     // a disabled push button
#define IDC_TEXT 1104    // a static text
// The dialog manager's commands, for the resource compiler, which does not read winuser.h.
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#endif

// Two icon groups: one with three 32x32 pictures, one without any.
#define IDI_SQUARES 7
#define IDI_FAR 8

// Raw data, one resource per language case (see user_tests.rc).
#define IDR_ENGLISH_AND_GERMAN 1
#define IDR_ENGLISH_AND_CANADIAN 2
#define IDR_ENGLISH_CANADIAN_AND_FRENCH 3
#define IDR_ENGLISH_FRENCH_AND_NEUTRAL 4
#define IDR_FRENCH_WITHOUT_REGION 5

// The library module's strings: slot 8 of block 0x11 and slot 0 of block 0x12.
#define IDS_SHORT 0x0108
#define IDS_LONG 0x0110
