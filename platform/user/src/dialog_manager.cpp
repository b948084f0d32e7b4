// The dialog manager: dialogs made from templates, their default processing and their
// keyboard handling.
#include <algorithm>

#include "user_dialog_units.h"
#include "user_message_queue.h"
#include "user_resource_modules.h"
#include "user_internal.h"
#include "user_resource_formats.h"
#include "user_window.h"

namespace user {

namespace {

// Gives the class name for a control: a text class passes through, each of the six predefined
// ordinals becomes its class name, and any other ordinal becomes an empty name.
std::u16string ClassOf(const NameOrId& cls) {
    if (!cls.isId) return cls.text;
    switch (cls.id) {
        case 0x0080: return u"Button";
        case 0x0081: return u"Edit";
        case 0x0082: return u"Static";
        case 0x0083: return u"ListBox";
        case 0x0084: return u"ScrollBar";
        case 0x0085: return u"ComboBox";
        default: return u"";
    }
}

// An ordinal title becomes empty text, since a window's text here is only a string.
std::u16string TextOf(const NameOrId& title) { return title.isId ? u"" : title.text; }

// The bytes of the resource that `p` points at, found among the registered modules: a
// template is read only within the resource it came from.
std::optional<ByteSpan> ResourceBytesAt(const void* p) {
    // Searches the program's module, then the class library's, skipping a module with no resource
    // table. The match is on the address of a resource's first byte, so a pointer into the middle
    // of a resource finds nothing.
    for (HMODULE module : {ProgramModule(), ClassLibraryModule()}) {
        const std::vector<ResourceEntry>* entries = ModuleResources(module);
        if (entries == nullptr) continue;
        for (const ResourceEntry& e : *entries) {
            if (e.data.data() == p) return e.data;
        }
    }
    return std::nullopt;
}

// The dialog manager's record of a dialog, apart from the window as every window has it.
struct DialogInfo : WindowExtra {
    // The application's dialog procedure, which DefDlgProcW offers every message before its own
    // defaults.
    DLGPROC proc = nullptr;
    Font font;
    // EndDialog sets this and the result; it neither destroys nor hides the window.
    bool ended = false;
    INT_PTR result = 0;

    // Edit boxes read the dialog's snapshot for this font and measure their text with it.
    void Describe(WindowSnapshot& v) const override { v.font = font; }
};

LRESULT CALLBACK DialogWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Every dialog made here has this procedure, so each message reaches the dialog procedure
    // first.
    return DefDlgProcW(hWnd, msg, wParam, lParam);
}

bool IsTabStop(HWND h) {
    // The style is read at each call, so enabling, hiding or disabling a control after creation
    // changes the tab order at once.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsPushButton(HWND h) {
    // The control is asked, so any class answering with either push-button code counts.
    const LRESULT code = SendMessageW(h, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void SendCommand(HWND hDlg, int id) {
    // Sends the dialog the command it would get if the control with that id were clicked;
    // GetDlgItem gives a null lParam when there is no such control.
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

// Moves the focus to the next (or previous) tab stop in template order, wrapping around; an
// edit box reached this way has all of its text selected.
void MoveFocus(HWND hDlg, bool backwards) {
    auto dlg = Find(hDlg);
    if (!dlg || dlg->children.empty()) return;
    const auto& order = dlg->children;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
    auto at = std::find(order.begin(), order.end(), GetFocus());
    // Without a focused child, the start is chosen so that the first step lands on the first child
    // going forward or the last going back. For example, with n = 3 going forward, i starts at 2
    // and steps to 0.
    std::ptrdiff_t i = at == order.end() ? (backwards ? 0 : n - 1) : at - order.begin();
    // At most n steps, so a dialog without a tab stop keeps its focus, and a single tab stop is
    // focused again.
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        // Adding n - 1 modulo n steps back one place without going negative.
        i = (i + (backwards ? n - 1 : 1)) % n;
        if (!IsTabStop(order[static_cast<std::size_t>(i)])) continue;
        const HWND next = order[static_cast<std::size_t>(i)];
        SetFocus(next);
        // A start of 0 and an end of -1 select all of the text.
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
        return;
    }
}

HWND FirstTabStop(HWND hDlg) {
    auto dlg = Find(hDlg);
    if (!dlg) return nullptr;
    // Template order, which also decides the initial focus.
    for (HWND child : dlg->children) {
        if (IsTabStop(child)) return child;
    }
    return nullptr;
}

bool IsInside(HWND hDlg, HWND h) {
    // Walks up through parents while each window is a child, so the dialog itself and any control
    // nested in it count.
    for (auto w = Find(h); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
        if (w->handle == hDlg) return true;
    }
    return false;
}

}  // namespace

}  // namespace user

using user::Find;

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE, LPCVOID lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    // An unregistered pointer and an unparsable template, an extended one included, both fail with
    // ERROR_RESOURCE_DATA_NOT_FOUND.
    const auto bytes = user::ResourceBytesAt(lpTemplate);
    std::optional<user::DialogTemplate> t;
    if (bytes) t = user::ParseDialogTemplate(*bytes);
    if (!t) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const user::DialogUnits units = user::DialogUnitsFor({t->faceName, t->pointSize});
    user::CreateParams dlg;
    // An ordinal or empty class name falls back to the "Dialog" class.
    dlg.className = t->windowClass.isId || t->windowClass.text.empty() ? u"Dialog" : t->windowClass.text;
    dlg.text = user::TextOf(t->title);
    dlg.style = t->style & ~static_cast<DWORD>(WS_VISIBLE);  // shown once initialised
    dlg.exStyle = t->exStyle;
    dlg.owner = hWndParent;
    dlg.x = units.X(t->x);
    dlg.y = units.Y(t->y);
    dlg.cx = units.X(t->cx);
    dlg.cy = units.Y(t->cy);
    dlg.proc = &user::DialogWndProc;
    const HWND hDlg = user::CreateWindowFrom(dlg);
    if (!hDlg) return nullptr;
    // The dialog procedure is attached only after the window exists, so messages sent during
    // creation never reach it.
    if (auto* info = user::ExtraOf<user::DialogInfo>(*Find(hDlg))) {
        info->proc = lpDialogFunc;
        info->font = {t->faceName, t->pointSize};
    }

    for (const user::DialogItemTemplate& item : t->items) {
        user::CreateParams c;
        c.className = user::ClassOf(item.windowClass);
        c.text = user::TextOf(item.title);
        // WS_CHILD is forced so that IsInside can walk up from a control to its dialog.
        c.style = item.style | WS_CHILD;
        c.exStyle = item.exStyle;
        c.id = item.id;
        c.parent = hDlg;
        c.x = units.X(item.x);
        c.y = units.Y(item.y);
        c.cx = units.X(item.cx);
        c.cy = units.Y(item.cy);
        if (!user::CreateWindowFrom(c)) {
            // A control that cannot be created destroys the whole dialog and returns null.
            DestroyWindow(hDlg);
            return nullptr;
        }
    }

    const HWND first = user::FirstTabStop(hDlg);
    // Focus goes to the first tab stop only when the dialog procedure returns nonzero from
    // WM_INITDIALOG; without a procedure DefDlgProcW returns 0, so nothing is focused.
    if (SendMessageW(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), dwInitParam) && first) {
        SetFocus(first);
        if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(first, EM_SETSEL, 0, -1);
    }
    // The dialog procedure may destroy the dialog while handling WM_INITDIALOG, hence both checks.
    if (IsWindow(hDlg) && (t->style & WS_VISIBLE)) ShowWindow(hDlg, SW_SHOW);
    return IsWindow(hDlg) ? hDlg : nullptr;
}

LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hDlg);
    if (!w) return 0;
    const auto* info = user::ExtraOf<user::DialogInfo>(*w);
    if (info && info->proc) {
        // A nonzero return is the message's result, while zero falls through to the defaults, so a
        // procedure cannot return 0 as a handled answer.
        if (const INT_PTR handled = info->proc(hDlg, Msg, wParam, lParam)) return handled;
    }
    switch (Msg) {
        case WM_INITDIALOG:
            return 0;
        case WM_CLOSE:
            // Closing a dialog is its Cancel.
            user::SendCommand(hDlg, IDCANCEL);
            return 0;
        case DM_GETDEFID:
            // The default button id is always IDOK.
            return MAKELONG(IDOK, DC_HASDEFID);
        default:
            return DefWindowProcW(hDlg, Msg, wParam, lParam);
    }
}

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    // FALSE for a message outside the dialog, so the caller dispatches it itself.
    if (hDlg == nullptr || !user::IsInside(hDlg, lpMsg->hwnd)) return FALSE;
    // A disabled dialog swallows its input; its timers and posted messages still reach it.
    const UINT m = lpMsg->message;
    // Keyboard messages from WM_KEYDOWN through WM_CHAR, and the left mouse button's down, up and
    // double-click messages.
    const bool input = (m >= WM_KEYDOWN && m <= WM_CHAR) || (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONUP);
    if (!IsWindowEnabled(hDlg)) {
        if (!input) DispatchMessageW(lpMsg);
        return TRUE;
    }
    const HWND target = lpMsg->hwnd;
    // The target's dialog code decides whether Tab, Enter and Escape are the control's own or the
    // dialog's.
    const LRESULT code = SendMessageW(target, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg));
    if (lpMsg->message == WM_KEYDOWN) {
        switch (lpMsg->wParam) {
            case VK_TAB:
                if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
                // GetKeyState is negative while Shift is held, which moves focus backwards.
                user::MoveFocus(hDlg, GetKeyState(VK_SHIFT) < 0);
                return TRUE;
            case VK_RETURN:
                if (code & DLGC_WANTALLKEYS) break;
                // Enter on a focused push button clicks that button instead of the default one.
                if (target != hDlg && user::IsPushButton(target)) {
                    SendMessageW(target, BM_CLICK, 0, 0);
                } else {
                    // A disabled default button gives nothing; a default id without a button
                    // (the caption's OK) gives its command.
                    const int id = LOWORD(SendMessageW(hDlg, DM_GETDEFID, 0, 0));
                    const HWND button = GetDlgItem(hDlg, id);
                    if (button == nullptr || IsWindowEnabled(button)) user::SendCommand(hDlg, id);
                }
                return TRUE;
            case VK_ESCAPE:
                if (code & DLGC_WANTALLKEYS) break;
                user::SendCommand(hDlg, IDCANCEL);
                return TRUE;
            default:
                break;
        }
    }
    if (lpMsg->message == WM_CHAR &&
        (lpMsg->wParam == u'\t' || lpMsg->wParam == u'\r' || lpMsg->wParam == 0x1B) &&
        !(code & DLGC_WANTALLKEYS)) {
        // This swallows the WM_CHAR that follows a Tab, Enter or Escape key press, so an edit box
        // never receives it as typed text.
        return TRUE;  // the key did its work as a navigation key already
    }
    DispatchMessageW(lpMsg);
    return TRUE;
}

// Marks the dialog as ended with its result. An unknown handle or a window that is not a dialog
// fails with ERROR_INVALID_WINDOW_HANDLE.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    auto w = Find(hDlg);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto* info = user::ExtraOf<user::DialogInfo>(*w);
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    info->ended = true;
    info->result = nResult;
    return TRUE;
}
