/*
 * Sets a dialog up through the shell frame code when the flags mask is given; SHInitExtraControls
 * simply succeeds.
 */
#include "aygshell.h"

#include "shell_frame.h"

BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi) {
    if (pshidi == nullptr || (pshidi->dwMask & SHIDIM_FLAGS) == 0 || !::IsWindow(pshidi->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    shell::ApplyShellFrame(pshidi->hDlg, shell::ShellFrameFor(pshidi->dwFlags));
    return TRUE;
}

BOOL WINAPI SHInitExtraControls() { return TRUE; }
