// Single-line edit boxes: typing, the caret and the selection by keys and mouse, the clipboard,
// one level of undo, a caret that blinks while the box has the focus, and a text longer than
// the box scrolled so that the caret stays in view.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "user_window.h"

namespace user {

namespace {

constexpr UINT_PTR kBlinkTimer = 1;  // on the box's own window
constexpr UINT kBlinkPeriod = 500;   // ms the caret stays shown, then hidden

// Edits in a row of the same kind are undone together, as one.
enum class Run { None, Typing, Backspacing, Deleting };

// The edit control's own state. The selection runs from the anchor to the caret, in characters.
struct EditState : WindowExtra {
    int anchor = 0;
    int caret = 0;
    int scroll = 0;  // pixels of the text left of the text area (see ControlSnapshot)
    bool caretVisible = false;
    bool tracking = false;  // the mouse went down in the box and is still held
    struct Saved {
        std::u16string text;
        int anchor = 0;
        int caret = 0;
    };
    std::optional<Saved> undo;  // how the box was before the last change
    Run run = Run::None;

    int Start() const { return std::min(anchor, caret); }
    int End() const { return std::max(anchor, caret); }

    void Describe(ControlSnapshot& c) const override {
        c.selStart = Start();
        c.selEnd = End();
        c.caret = caret;
        c.caretVisible = caretVisible;
        c.scroll = scroll;
    }
};

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Punctuation stands apart from the letters around it: each run of it is a word of its own.
bool IsSeparator(char16_t c) {
    return std::u16string_view(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").find(c) !=
           std::u16string_view::npos;
}

// Where Ctrl+Right goes from `pos`: past the word (or the run of punctuation) and the spaces
// after it, to the start of the next word.
int NextWordStart(const std::u16string& t, int pos) {
    const int n = static_cast<int>(t.size());
    if (pos >= n) return n;
    if (IsSeparator(t[pos])) {
        while (pos < n && IsSeparator(t[pos])) ++pos;
    } else {
        while (pos < n && !IsSpace(t[pos]) && !IsSeparator(t[pos])) ++pos;
    }
    while (pos < n && IsSpace(t[pos])) ++pos;
    return pos;
}

// Where Ctrl+Left goes from `pos`: back over spaces, then to the start of the word before them.
int PreviousWordStart(const std::u16string& t, int pos) {
    while (pos > 0 && IsSpace(t[pos - 1])) --pos;
    if (pos > 0 && IsSeparator(t[pos - 1])) {
        while (pos > 0 && IsSeparator(t[pos - 1])) --pos;
    } else {
        while (pos > 0 && !IsSpace(t[pos - 1]) && !IsSeparator(t[pos - 1])) --pos;
    }
    return pos;
}

// The text as the box shows it, which is what is measured.
std::u16string Shown(const Window& w) {
    if (w.style & ES_PASSWORD) return std::u16string(w.text.size(), u'*');
    return w.text;
}

// The box is drawn in its dialog's font; the dialog manager keeps it and tells it in the
// dialog's snapshot.
Font FontOf(const Window& w) {
    WindowSnapshot dialog;
    if (auto parent = Find(w.parent); parent && parent->extra) parent->extra->Describe(dialog);
    return dialog.font;
}

// The pixel offset of every caret position in the shown text, from its first character.
std::vector<int> CaretOffsets(const Window& w) {
    const Font font = FontOf(w);
    const std::u16string shown = Shown(w);
    std::vector<int> x(shown.size() + 1, 0);
    for (std::size_t i = 1; i <= shown.size(); ++i)
        x[i] = CurrentDriver().textWidth(font, shown.substr(0, i));
    return x;
}

int TextAreaWidth(const Window& w) { return std::max(w.cx - 2 * kEditMarginX, 1); }

// The caret position nearest to `x`, relative to the box.
int PositionAt(const Window& w, const EditState& e, int x) {
    const std::vector<int> offsets = CaretOffsets(w);
    const int target = x - kEditMarginX + e.scroll;
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < static_cast<int>(offsets.size()); ++i) {
        const int distance = std::abs(offsets[static_cast<std::size_t>(i)] - target);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Scrolls only as far as needed to keep the caret in the text area; a text that fits is not
// scrolled, but aligned as the style says.
void Reveal(const Window& w, EditState& e) {
    const std::vector<int> offsets = CaretOffsets(w);
    const int width = TextAreaWidth(w);
    const int used = offsets.back() + 1;  // the caret after the last character takes a pixel
    const int caret = offsets[static_cast<std::size_t>(
        std::clamp(e.caret, 0, static_cast<int>(offsets.size()) - 1))];
    if (used <= width) {
        if (w.style & ES_CENTER) {
            e.scroll = (used - width) / 2;
        } else if ((w.style & 0x03) == ES_RIGHT) {
            e.scroll = used - width;
        } else {
            e.scroll = 0;
        }
    } else if (caret - e.scroll >= width) {
        e.scroll = caret - width + 1;
    } else if (caret - e.scroll < 0) {
        e.scroll = caret;
    } else if (used - e.scroll < width) {
        e.scroll = used - width;  // no empty space after the text while it is longer than the box
    } else {
        e.scroll = std::max(e.scroll, 0);
    }
}

// The caret shows at once after anything the user does, and blinks from there.
void ShowCaret(HWND hWnd, EditState& e) {
    if (GetFocus() != hWnd) return;
    e.caretVisible = true;
    SetTimer(hWnd, kBlinkTimer, kBlinkPeriod, nullptr);
}

void Changed(HWND hWnd, Window& w, EditState& e) {
    Reveal(w, e);
    ShowCaret(hWnd, e);
    Invalidate(hWnd);
}

// Moves the caret; with `extend` the anchor stays, so the selection grows or shrinks.
void MoveCaret(HWND hWnd, Window& w, EditState& e, int pos, bool extend) {
    e.caret = std::clamp(pos, 0, static_cast<int>(w.text.size()));
    if (!extend) e.anchor = e.caret;
    e.run = Run::None;
    Changed(hWnd, w, e);
}

void Select(HWND hWnd, Window& w, EditState& e, int anchor, int caret) {
    e.anchor = std::clamp(anchor, 0, static_cast<int>(w.text.size()));
    MoveCaret(hWnd, w, e, caret, true);
}

// Replaces the characters from `start` to `end` with `with`, the caret after it. An edit of the
// same kind as the one before it, with nothing else in between (moving the caret or selecting
// ends a run), is undone with it.
void Replace(HWND hWnd, Window& w, EditState& e, int start, int end, std::u16string_view with,
             Run run) {
    if (with.empty() && start == end) return;
    if (run == Run::None || run != e.run) e.undo = EditState::Saved{w.text, e.anchor, e.caret};
    w.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), with);
    e.anchor = e.caret = start + static_cast<int>(with.size());
    e.run = run;
    Changed(hWnd, w, e);
    NotifyParent(w, EN_CHANGE);
}

// The selection replaced with `with`.
void ReplaceSelection(HWND hWnd, Window& w, EditState& e, std::u16string_view with, Run run) {
    Replace(hWnd, w, e, e.Start(), e.End(), with, run);
}

// The selection, or else the character before the caret.
void Backspace(HWND hWnd, Window& w, EditState& e) {
    const int start = e.anchor == e.caret ? std::max(e.caret - 1, 0) : e.Start();
    Replace(hWnd, w, e, start, e.End(), {}, Run::Backspacing);
}

// The selection, or else the character after the caret.
void Delete(HWND hWnd, Window& w, EditState& e) {
    const int length = static_cast<int>(w.text.size());
    const int end = e.anchor == e.caret ? std::min(e.caret + 1, length) : e.End();
    Replace(hWnd, w, e, e.Start(), end, {}, Run::Deleting);
}

void Copy(const Window& w, const EditState& e) {
    if (e.Start() == e.End() || (w.style & ES_PASSWORD)) return;
    CurrentDriver().setClipboardText(w.text.substr(static_cast<std::size_t>(e.Start()),
                                                   static_cast<std::size_t>(e.End() - e.Start())));
}

void Cut(HWND hWnd, Window& w, EditState& e) {
    if (e.Start() == e.End() || (w.style & ES_PASSWORD)) return;
    Copy(w, e);
    ReplaceSelection(hWnd, w, e, {}, Run::None);
}

// A single line takes the clipboard's first line only.
void Paste(HWND hWnd, Window& w, EditState& e) {
    std::u16string text = CurrentDriver().clipboardText();
    text.resize(std::min(text.size(), text.find_first_of(u"\r\n")));
    ReplaceSelection(hWnd, w, e, text, Run::None);
}

// One level: undoing again puts back what the undo took away.
void Undo(HWND hWnd, Window& w, EditState& e) {
    if (!e.undo) return;
    EditState::Saved now{w.text, e.anchor, e.caret};
    const bool textChanged = e.undo->text != w.text;
    w.text = std::move(e.undo->text);
    e.anchor = e.undo->anchor;
    e.caret = e.undo->caret;
    e.undo = std::move(now);
    e.run = Run::None;
    Changed(hWnd, w, e);
    if (textChanged) NotifyParent(w, EN_CHANGE);
}

// The word at a caret position, the spaces after it left out, as a double click selects it.
void SelectWordAt(HWND hWnd, Window& w, EditState& e, int pos) {
    const int n = static_cast<int>(w.text.size());
    const int start = PreviousWordStart(w.text, std::min(pos + 1, n));
    int end = NextWordStart(w.text, start);
    while (end > pos && end > start && IsSpace(w.text[static_cast<std::size_t>(end - 1)])) --end;
    Select(hWnd, w, e, start, end);
}

// The keys a box handles itself; false for the others (Tab, Enter, Escape are the dialog's).
bool KeyDown(HWND hWnd, Window& w, EditState& e, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const int length = static_cast<int>(w.text.size());
    switch (key) {
        case VK_LEFT:
            MoveCaret(hWnd, w, e, control ? PreviousWordStart(w.text, e.caret) : e.caret - 1,
                      shift);
            return true;
        case VK_RIGHT:
            MoveCaret(hWnd, w, e, control ? NextWordStart(w.text, e.caret) : e.caret + 1, shift);
            return true;
        case VK_HOME:
            MoveCaret(hWnd, w, e, 0, shift);
            return true;
        case VK_END:
            MoveCaret(hWnd, w, e, length, shift);
            return true;
        case VK_DELETE:
            if (shift && !control) {
                Cut(hWnd, w, e);
            } else {
                Delete(hWnd, w, e);
            }
            return true;
        case VK_INSERT:
            if (control && !shift) Copy(w, e);
            if (shift && !control) Paste(hWnd, w, e);
            return true;
        default:
            break;
    }
    if (!control || shift) return false;
    switch (key) {
        case 'A':
            Select(hWnd, w, e, 0, length);
            return true;
        case 'C':
            Copy(w, e);
            return true;
        case 'X':
            Cut(hWnd, w, e);
            return true;
        case 'V':
            Paste(hWnd, w, e);
            return true;
        case 'Z':
            Undo(hWnd, w, e);
            return true;
        default:
            return false;
    }
}

int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }

}  // namespace

LRESULT CALLBACK EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) return 0;
    EditState* e = ExtraOf<EditState>(*w);
    if (e == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
    const int length = static_cast<int>(w->text.size());
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case EM_SETSEL: {
            // -1 as the start takes the selection away; an end of -1 means the end of the text.
            const int start = static_cast<int>(static_cast<LONG>(wParam));
            int end = static_cast<int>(static_cast<LONG>(lParam));
            if (start == -1) {
                MoveCaret(hWnd, *w, *e, e->caret, false);
                return 0;
            }
            if (end < 0 || end > length) end = length;
            Select(hWnd, *w, *e, start, end);
            return 0;
        }
        case EM_GETSEL:
            return MAKELONG(e->Start(), e->End());
        case WM_SETTEXT:
            DefWindowProcW(hWnd, msg, wParam, lParam);
            e->anchor = e->caret = 0;
            e->undo.reset();
            e->run = Run::None;
            Changed(hWnd, *w, *e);
            NotifyParent(*w, EN_CHANGE);
            return TRUE;
        case WM_CHAR: {
            const char16_t c = static_cast<char16_t>(wParam);
            if (c == u'\b') {
                Backspace(hWnd, *w, *e);
            } else if (c >= 0x20 && c != 0x7F) {
                ReplaceSelection(hWnd, *w, *e, std::u16string_view(&c, 1), Run::Typing);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (KeyDown(hWnd, *w, *e, wParam)) return 0;
            return DefWindowProcW(hWnd, msg, wParam, lParam);
        case WM_LBUTTONDOWN:
            SetFocus(hWnd);
            e->tracking = true;
            MoveCaret(hWnd, *w, *e, PositionAt(*w, *e, MouseX(lParam)), (wParam & MK_SHIFT) != 0);
            return 0;
        case WM_LBUTTONDBLCLK:
            SetFocus(hWnd);
            e->tracking = true;
            SelectWordAt(hWnd, *w, *e, PositionAt(*w, *e, MouseX(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            if (e->tracking && (wParam & MK_LBUTTON)) {
                const int pos = PositionAt(*w, *e, MouseX(lParam));
                if (pos != e->caret) MoveCaret(hWnd, *w, *e, pos, true);
            }
            return 0;
        case WM_LBUTTONUP:
            e->tracking = false;
            return 0;
        case WM_SETFOCUS:
            ShowCaret(hWnd, *e);
            Invalidate(hWnd);
            return 0;
        case WM_KILLFOCUS:
            KillTimer(hWnd, kBlinkTimer);
            e->caretVisible = false;
            e->tracking = false;
            Invalidate(hWnd);
            return 0;
        case WM_TIMER:
            if (wParam != kBlinkTimer) return 0;
            if (GetFocus() != hWnd) {
                KillTimer(hWnd, kBlinkTimer);
                e->caretVisible = false;
            } else {
                e->caretVisible = !e->caretVisible;
            }
            Invalidate(hWnd);
            return 0;
        default:
            return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

}  // namespace user
