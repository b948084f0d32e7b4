// The device shell's dialog set-up.
#pragma once

#include "winuser.h"

typedef struct tagSHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

#define SHIDIM_FLAGS 0x0001

#define SHIDIF_DONEBUTTON 0x0001        // a Done button in the title bar that gives IDOK
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004 // the dialog takes the whole screen
#define SHIDIF_SIPDOWN 0x0008           // the input panel lowered
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020         // an empty menu bar below the dialog
#define SHIDIF_WANTSCROLLBAR 0x0040

// Sets the dialog up as the shell presents dialogs. FALSE, changing nothing, when the request
// names no dialog or asks for nothing this shell knows.
BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi);

// The shell library's entry that programs call first in their initialisation; nothing to set
// up here.
BOOL WINAPI SHInitExtraControls();
