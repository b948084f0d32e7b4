/*
 * Maps a dialog's SHIDIF_ flags to a ShellFrame and lays the dialog's parts out from it.
 * ApplyShellFrame first moves a full-screen dialog over the whole screen, then passes LayOut the
 * frame that Snapshot reports and stores the result with SetWindowFrame.
 */
#include "shell_frame.h"

#include <aygshell.h>

#include "user_internal.h"

namespace shell {

ShellFrame ShellFrameFor(DWORD flags) {
    ShellFrame frame;
    frame.doneButton = (flags & SHIDIF_DONEBUTTON) != 0;
    frame.emptyMenuBar = (flags & SHIDIF_EMPTYMENU) != 0;
    frame.fullScreen = (flags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) != 0;
    return frame;
}

user::Frame LayOut(const ShellFrame& shell, const user::Frame& own) {
    user::Frame f = own;
    if (shell.fullScreen) {
        const int menu = shell.emptyMenuBar ? user::kMenuBarHeight : 0;
        f = user::Frame{};
        f.width = user::kScreenWidth;
        f.height = user::kScreenHeight;
        f.caption = user::Rect{0, 0, f.width, user::kCaptionHeight};
        if (menu > 0) f.menuBar = user::Rect{0, f.height - menu, f.width, menu};
        // With the empty menu bar the client area is 320 - 26 - 26 = 268 pixels tall, below the
        // caption; without it, 294.
        f.client = user::Rect{0, user::kCaptionHeight, f.width, f.height - user::kCaptionHeight - menu};
        f.okButton = own.okButton.Empty() ? user::Rect{} : user::OkButtonIn(f.caption);
    }
    // This also runs after the full-screen layout, whose caption is never empty, so a done button
    // always gets its place there.
    if (shell.doneButton && !f.caption.Empty()) f.okButton = user::OkButtonIn(f.caption);
    return f;
}

void ApplyShellFrame(HWND hDlg, const ShellFrame& shell) {
    if (shell.fullScreen) ::MoveWindow(hDlg, 0, 0, user::kScreenWidth, user::kScreenHeight, TRUE);
    user::SetWindowFrame(hDlg, LayOut(shell, user::Snapshot(hDlg).frame));
}

}  // namespace shell
