// The shell's dialog set-up: full screen with the Done button and the empty menu bar on the
// Pocket PC, full screen only on the Smartphone, nothing for a request it cannot take.
#include <gtest/gtest.h>

#include <aygshell.h>

#include "resource.h"
#include "user_driver.h"

namespace {

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND MakeDialog() {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    const HRSRC res = ::FindResourceW(module, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), RT_DIALOG);
    const LPCVOID bytes = ::LockResource(::LoadResource(module, res));
    return ::CreateDialogIndirectParamW(module, bytes, nullptr, &NoDialogProc, 0);
}

RECT RectOf(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    return r;
}

TEST(SHInitDialog, FlagsGiveTheFrameTheyAskFor) {
    const struct {
        DWORD flags;
        bool fullScreen, doneButton, emptyMenuBar;
    } kCases[] = {
        {SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_EMPTYMENU, true, true, true},
        {SHIDIF_SIZEDLGFULLSCREEN, true, false, false},
        {SHIDIF_DONEBUTTON, false, true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.flags);
        const HWND dlg = MakeDialog();
        ASSERT_NE(dlg, nullptr);
        const RECT before = RectOf(dlg);
        SHINITDLGINFO info{SHIDIM_FLAGS, dlg, c.flags};
        EXPECT_TRUE(::SHInitDialog(&info));
        // What the window system will show: the caption's OK button and the menu bar, and
        // the screen's size for a full-screen dialog.
        const user::Frame frame = user::Snapshot(dlg).frame;
        // The template asks for the caption's OK button itself (WS_EX_CAPTIONOKBTN).
        const bool okButton = c.doneButton || (GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
        EXPECT_EQ(!frame.okButton.Empty(), okButton);
        EXPECT_EQ(!frame.menuBar.Empty(), c.emptyMenuBar);
        EXPECT_EQ(frame.width == user::kScreenWidth && frame.height == user::kScreenHeight, c.fullScreen);
        EXPECT_EQ(frame.client.y, user::kCaptionHeight) << "below the caption";
        const RECT after = RectOf(dlg);
        if (c.fullScreen) {
            EXPECT_EQ(after.right - after.left, user::kScreenWidth);
            EXPECT_EQ(after.bottom - after.top, user::kScreenHeight);
        } else {
            // The template's own size and place.
            EXPECT_EQ(after.right - after.left, before.right - before.left);
            EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        }
        ::DestroyWindow(dlg);
    }
}

TEST(SHInitDialog, ARequestNamingNoDialogFailsAndChangesNothing) {
    const HWND dlg = MakeDialog();
    ASSERT_NE(dlg, nullptr);
    const DWORD kPocketPc = 0x2D;
    SHINITDLGINFO noMask{0, dlg, kPocketPc};
    SHINITDLGINFO noWindow{SHIDIM_FLAGS, nullptr, kPocketPc};
    SHINITDLGINFO goneWindow{SHIDIM_FLAGS, reinterpret_cast<HWND>(0x12344), kPocketPc};
    for (SHINITDLGINFO* info : {static_cast<SHINITDLGINFO*>(nullptr), &noMask, &noWindow, &goneWindow}) {
        SetLastError(0);
        EXPECT_FALSE(::SHInitDialog(info));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    const user::Frame frame = user::Snapshot(dlg).frame;
    const RECT r = RectOf(dlg);
    EXPECT_TRUE(frame.menuBar.Empty());
    EXPECT_EQ(frame.width, r.right - r.left);
    EXPECT_LT(r.right - r.left, user::kScreenWidth);  // still the template's size
    ::DestroyWindow(dlg);
}

TEST(SHInitExtraControls, TakesNothingAndSucceeds) { EXPECT_TRUE(::SHInitExtraControls()); }

}  // namespace
