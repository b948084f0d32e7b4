// The message box: a small modal window with its own message loop.
#include "user_message_queue.h"
#include "user_window.h"

namespace user {

namespace {

LRESULT CALLBACK MessageBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) return 0;
    switch (msg) {
        case WM_COMMAND:
            // OK, Enter or Escape: the box has one answer.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                w->dialogEnded = true;
                w->dialogResult = IDOK;
            }
            return 0;
        case WM_CLOSE:
            w->dialogEnded = true;
            w->dialogResult = IDOK;
            return 0;
        case DM_GETDEFID:
            return MAKELONG(IDOK, DC_HASDEFID);
        default:
            return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

}  // namespace

UINT MessageBoxType(HWND box) {
    auto w = Find(box);
    return w ? w->messageBoxType : 0;
}

}  // namespace user

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    user::CreateParams box;
    box.className = u"MessageBox";
    box.text = lpCaption ? lpCaption : u"Erreur";
    box.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    box.owner = hWnd;
    box.cx = user::kScreenWidth - 20;
    box.cy = 120;
    box.x = 10;
    box.y = (user::kScreenHeight - box.cy) / 2;
    box.proc = &user::MessageBoxProc;
    const HWND hBox = user::CreateWindowFrom(box);
    if (!hBox) return 0;
    user::Find(hBox)->messageBoxType = uType;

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
    const HWND previousFocus = GetFocus();
    if (uType & MB_SETFOREGROUND) SetForegroundWindow(hBox);
    SetFocus(hOk);

    bool quit = false;
    MSG msg;
    while (!user::Find(hBox)->dialogEnded) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (!IsDialogMessageW(hBox, &msg)) DispatchMessageW(&msg);
    }
    const int result = static_cast<int>(user::Find(hBox)->dialogResult);

    if (reenableOwner) EnableWindow(hWnd, TRUE);
    DestroyWindow(hBox);
    if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
    if (quit) PostMessageW(nullptr, WM_QUIT, msg.wParam, 0);
    return quit ? 0 : result;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    // The low bit asks for the owned windows too, which come along with their owner here.
    hWnd = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(hWnd) & ~std::uintptr_t{1});
    if (user::IsForeignWindow(hWnd)) return user::BringForeignToFront(hWnd) ? TRUE : FALSE;
    if (!user::Find(hWnd)) return FALSE;
    user::SetForeground(hWnd);
    return TRUE;
}
