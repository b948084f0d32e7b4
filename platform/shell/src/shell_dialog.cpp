#include "aygshell.h"

#include "user_internal.h"

BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi) {
    if (pshidi == nullptr || (pshidi->dwMask & SHIDIM_FLAGS) == 0 || !::IsWindow(pshidi->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD flags = pshidi->dwFlags;
    user::ShellFrame frame;
    frame.doneButton = (flags & SHIDIF_DONEBUTTON) != 0;
    frame.emptyMenuBar = (flags & SHIDIF_EMPTYMENU) != 0;
    frame.fullScreen = (flags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) != 0;
    user::SetShellFrame(pshidi->hDlg, frame);
    return TRUE;
}

BOOL WINAPI SHInitExtraControls() { return TRUE; }
