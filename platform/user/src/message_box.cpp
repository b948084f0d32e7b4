// The message box: a small modal window with its own message loop.
#include "user_message_queue.h"
#include "user_window.h"

namespace user {

namespace {

// The message box's own record: how it was asked for, and whether it has been answered.
struct MessageBoxInfo : WindowExtra {
    // Holds the uType the box was created with; Describe and MessageBoxType read it back.
    UINT type = 0;
    // Set by the window procedure and polled by MessageBoxW's loop.
    bool answered = false;

    // Only the icon bits of the type are reported.
    void Describe(WindowSnapshot& v) const override { v.messageBoxIcon = type & MB_ICONMASK; }
};

LRESULT CALLBACK MessageBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) return 0;
    switch (msg) {
        case WM_COMMAND:
            // OK, Enter or Escape: the box has one answer.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) ExtraOf<MessageBoxInfo>(*w)->answered = true;
            return 0;
        case WM_CLOSE:
            ExtraOf<MessageBoxInfo>(*w)->answered = true;
            return 0;
        // Reports IDOK as the default button; DC_HASDEFID in the high word marks the reply as
        // valid.
        case DM_GETDEFID:
            return MAKELONG(IDOK, DC_HASDEFID);
        default:
            return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

// A box that no longer exists counts as answered, so the loop ends if the window is destroyed some
// other way.
bool Answered(HWND box) {
    auto w = Find(box);
    return w == nullptr || ExtraOf<MessageBoxInfo>(*w)->answered;
}

}  // namespace

// Returns 0 for a missing window or for one whose extra record is not a message box's.
UINT MessageBoxType(HWND box) {
    auto w = Find(box);
    const auto* info = w ? dynamic_cast<const MessageBoxInfo*>(w->extra.get()) : nullptr;
    return info ? info->type : 0;
}

}  // namespace user

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    user::CreateParams box;
    box.className = u"MessageBox";
    box.text = lpCaption ? lpCaption : u"Erreur";
    box.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    box.owner = hWnd;
    // The box spans the screen width less 10 pixels on each side and is centred vertically.
    box.cx = user::kScreenWidth - 20;
    box.cy = 120;
    box.x = 10;
    box.y = (user::kScreenHeight - box.cy) / 2;
    box.proc = &user::MessageBoxProc;
    const HWND hBox = user::CreateWindowFrom(box);
    if (!hBox) return 0;
    // The type is stored right after creation and before the loop, so Describe and MessageBoxType
    // see it while the box is up.
    user::ExtraOf<user::MessageBoxInfo>(*user::Find(hBox))->type = uType;

    user::CreateParams text;
    text.className = u"Static";
    text.text = lpText ? lpText : u"";
    text.style = WS_CHILD | WS_VISIBLE;
    text.id = -1;
    text.parent = hBox;
    text.x = 48;
    text.y = 12;
    text.cx = box.cx - 60;
    text.cy = 40;
    user::CreateWindowFrom(text);

    user::CreateParams ok;
    ok.className = u"Button";
    ok.text = u"OK";
    ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    ok.id = IDOK;
    ok.parent = hBox;
    ok.cx = 60;
    ok.cy = 24;
    ok.x = (box.cx - ok.cx) / 2;
    ok.y = 64;
    const HWND hOk = user::CreateWindowFrom(ok);

    // The owner takes no input while the box is up, but its timers go on.
    const bool reenableOwner = hWnd != nullptr && IsWindowEnabled(hWnd);
    if (reenableOwner) EnableWindow(hWnd, FALSE);
    // Saved before focus moves to OK, and restored afterwards only if that window still exists.
    const HWND previousFocus = GetFocus();
    if (uType & MB_SETFOREGROUND) SetForegroundWindow(hBox);
    SetFocus(hOk);

    bool quit = false;
    MSG msg;
    while (!user::Answered(hBox)) {
        // A false return means WM_QUIT was taken, so the box gives up its own loop.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        // Keyboard navigation gets the first chance at each message; the rest are dispatched
        // normally.
        if (!IsDialogMessageW(hBox, &msg)) DispatchMessageW(&msg);
    }
    const int result = IDOK;  // the box has one button

    if (reenableOwner) EnableWindow(hWnd, TRUE);
    DestroyWindow(hBox);
    if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
    // The quit message is posted again with its exit code, so the caller's own loop also ends; the
    // box then returns 0.
    if (quit) PostMessageW(nullptr, WM_QUIT, msg.wParam, 0);
    return quit ? 0 : result;
}
