/*
 * Answers a screen reader's questions about one control by reading the window's current snapshot,
 * and turns the reader's requests into input. Each query finds the control by handle through Now,
 * so only the handle and kind are fixed at creation; once the handle has left the snapshot, the
 * control reads as disabled and invisible. Requests go out through Surface().Click or PostMessageW
 * to the control's handle. They take effect only when the user interface thread handles them, so a
 * read made right after a request still sees the old snapshot.
 */
#include "accessible_control.h"

#include <QFontMetrics>
#include <algorithm>

#include "accessible_window.h"
#include "geometry.h"
#include "painting.h"
#include "window_surface.h"

namespace display {

namespace {

// A label's text without its mnemonic marks: "&&" is one "&", a lone "&" underlines.
QString WithoutMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: "Save && &Quit" gives "Save & Quit". After a mark, ++i steps onto the next
        // character, which is kept whatever it is. A mark that is the last character ends the loop
        // with nothing added.
        if (text[i] == u'&' && ++i == text.size()) break;  // the mark, or a lone one at the end
        out += text[i];
    }
    return out;
}

}  // namespace

AccessibleControl::AccessibleControl(AccessibleWindow& window, HWND handle, user::ControlKind kind)
    : window_(window), handle_(handle), kind_(kind) {}

QString AccessibleControl::ShownText(const user::ControlSnapshot& c) {
    // There is one '*' for each UTF-16 unit of the real text, so the length and offsets a reader
    // sees match the edit box while the characters stay hidden.
    if (c.kind == user::ControlKind::Edit && (c.style & ES_PASSWORD))
        return QString(static_cast<qsizetype>(c.text.size()), QLatin1Char('*'));
    return QString::fromStdU16String(c.text);
}

const user::ControlSnapshot& AccessibleControl::Now() const {
    // Returned when the handle is no longer in the snapshot. Enabled and state treat its null
    // handle as a control that is gone. It is static, so the reference returned stays valid.
    static const user::ControlSnapshot gone;
    const auto& controls = window_.Shown().controls;
    const auto it =
        std::find_if(controls.begin(), controls.end(),
                     [this](const user::ControlSnapshot& c) { return c.handle == handle_; });
    return it == controls.end() ? gone : *it;
}

bool AccessibleControl::Enabled() const {
    const user::ControlSnapshot& c = Now();
    // A control takes input only while its window does, so a disabled window refuses input to all
    // of its controls.
    return c.handle != nullptr && c.enabled && window_.Shown().enabled;
}

bool AccessibleControl::Editable() const {
    return kind_ == user::ControlKind::Edit && Enabled() && !(Now().style & ES_READONLY);
}

// Its window deletes it before the window itself goes, and announces it gone while it is
// still there: so it stays valid all its life.
bool AccessibleControl::isValid() const { return window_.isValid(); }

QWindow* AccessibleControl::window() const { return &window_.Surface(); }

QAccessibleInterface* AccessibleControl::parent() const { return &window_; }

QString AccessibleControl::text(QAccessible::Text t) const {
    const user::ControlSnapshot& c = Now();
    switch (kind_) {
        case user::ControlKind::Edit:
            return t == QAccessible::Value ? ShownText(c) : QString();
        case user::ControlKind::Button:
        case user::ControlKind::Static: {
            if (t != QAccessible::Name) return {};
            const QString label = QString::fromStdU16String(c.text);
            // A static control with SS_NOPREFIX shows '&' literally, so its text is kept as it is.
            // Every button label, and every other static, loses its mnemonic marks.
            return kind_ == user::ControlKind::Static && (c.style & SS_NOPREFIX)
                       ? label
                       : WithoutMnemonics(label);
        }
        case user::ControlKind::Other:
            return t == QAccessible::Name ? QString::fromStdU16String(c.text) : QString();
    }
    return {};
}

void AccessibleControl::setText(QAccessible::Text t, const QString& text) {
    // Setting the value replaces the whole text through replaceText, so a read-only, disabled or
    // non-edit control ignores it.
    if (t == QAccessible::Value) replaceText(0, characterCount(), text);
}

QRect AccessibleControl::ToScreen(const QRect& inWindow) const {
    return QRect(window_.Surface().mapToGlobal(inWindow.topLeft()), inWindow.size());
}

QRect AccessibleControl::rect() const { return ToScreen(ToQRect(Now().rect)); }

QAccessible::Role AccessibleControl::role() const {
    switch (kind_) {
        case user::ControlKind::Button:
            return QAccessible::PushButton;
        case user::ControlKind::Edit:
            return QAccessible::EditableText;
        case user::ControlKind::Static:
            return QAccessible::StaticText;
        case user::ControlKind::Other:
            break;
    }
    return QAccessible::Client;
}

QAccessible::State AccessibleControl::state() const {
    const user::ControlSnapshot& c = Now();
    QAccessible::State s;
    s.disabled = !Enabled();
    s.invisible = c.handle == nullptr || !window_.Surface().isVisible();
    switch (kind_) {
        case user::ControlKind::Button:
            s.focusable = true;
            s.focused = c.focused;
            s.pressed = c.pressed;
            // The low four bits of a button's style hold its type, so a default push button is
            // recognized whatever other style bits are set.
            s.defaultButton = (c.style & 0x0F) == BS_DEFPUSHBUTTON;
            break;
        case user::ControlKind::Edit:
            s.focusable = true;
            s.focused = c.focused;
            s.selectableText = true;
            s.editable = !(c.style & ES_READONLY);
            s.readOnly = (c.style & ES_READONLY) != 0;
            s.passwordEdit = (c.style & ES_PASSWORD) != 0;
            s.multiLine = (c.style & ES_MULTILINE) != 0;
            break;
        case user::ControlKind::Static:
        case user::ControlKind::Other:
            break;
    }
    return s;
}

// The kind decides which extra interfaces a reader gets: a button can be pressed, edit boxes and
// statics have text, and only an edit box that is not read-only can be edited. The read-only style
// is read again from the snapshot on each cast.
void* AccessibleControl::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
        case QAccessible::ActionInterface:
            if (kind_ == user::ControlKind::Button)
                return static_cast<QAccessibleActionInterface*>(this);
            break;
        case QAccessible::TextInterface:
            if (kind_ == user::ControlKind::Edit || kind_ == user::ControlKind::Static)
                return static_cast<QAccessibleTextInterface*>(this);
            break;
        case QAccessible::EditableTextInterface:
            if (kind_ == user::ControlKind::Edit && !(Now().style & ES_READONLY))
                return static_cast<QAccessibleEditableTextInterface*>(this);
            break;
        default:
            break;
    }
    return nullptr;
}

// A disabled button offers nothing, as a disabled Qt button does.
QStringList AccessibleControl::actionNames() const {
    if (kind_ != user::ControlKind::Button || !Enabled()) return {};
    return {pressAction()};
}

void AccessibleControl::doAction(const QString& actionName) {
    if (actionName != pressAction() || kind_ != user::ControlKind::Button || !Enabled()) return;
    // A click in its middle, in order with the mouse's and the keyboard's input.
    window_.Surface().Click(ToQRect(Now().rect).center());
}

void AccessibleControl::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const user::ControlSnapshot& c = Now();
    // Only index 0 exists, and only while the selection is not empty. An empty selection is just
    // the caret, so both offsets are 0.
    if (selectionIndex == 0 && c.selStart < c.selEnd) {
        *startOffset = c.selStart;
        *endOffset = c.selEnd;
    } else {
        *startOffset = *endOffset = 0;
    }
}

int AccessibleControl::selectionCount() const {
    const user::ControlSnapshot& c = Now();
    return c.selStart < c.selEnd ? 1 : 0;
}

void AccessibleControl::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleControl::removeSelection(int selectionIndex) {
    // -1 takes the selection away and leaves the caret where it is.
    if (selectionIndex == 0 && kind_ == user::ControlKind::Edit && Enabled())
        Post(EM_SETSEL, static_cast<WPARAM>(-1), 0);
}

void AccessibleControl::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0 || kind_ != user::ControlKind::Edit || !Enabled()) return;
    // The message is posted, not sent. Until the thread has handled it and the surface has taken a
    // new snapshot, selection and cursorPosition still report the old values.
    Post(EM_SETSEL, static_cast<WPARAM>(startOffset), static_cast<LPARAM>(endOffset));
}

int AccessibleControl::cursorPosition() const { return Now().caret; }

void AccessibleControl::setCursorPosition(int position) { setSelection(0, position, position); }

QString AccessibleControl::text(int startOffset, int endOffset) const {
    const QString all = ShownText(Now());
    // Offsets are clamped to the text, and a negative end means up to the end. With "hello", (2,
    // -1) gives "llo", (4, 2) gives "" because end is raised to start, and (-3, 10) gives "hello".
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
    const qsizetype end =
        endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, start, all.size());
    return all.mid(start, end - start);
}

int AccessibleControl::characterCount() const { return static_cast<int>(ShownText(Now()).size()); }

// As the edit box is drawn.
QRect AccessibleControl::CharacterInWindow(int offset) const {
    const user::ControlSnapshot& c = Now();
    // Only an edit box is laid out character by character; for any other kind, every offset gets
    // the whole control's rectangle.
    if (kind_ != user::ControlKind::Edit) return ToQRect(c.rect);
    const QString all = ShownText(c);
    const QFontMetrics fm(window_.Surface().Font());
    const EditTextLayout layout = LayOutEditText(c, fm);
    const int length = static_cast<int>(all.size());
    const int at = std::clamp(offset, 0, length);
    const int charWidth = at < length ? fm.horizontalAdvance(all.mid(at, 1)) : 0;
    // x adds the width of all the text before the offset, and the position just past the last
    // character has width 0. For "ab" with advances of 7 each, offset 1 gives x = layout.x + 7
    // with width 7, and offset 2 gives x = layout.x + 14 with width 0.
    return QRect(layout.x + fm.horizontalAdvance(all.left(at)), layout.top, charWidth, fm.height());
}

QRect AccessibleControl::characterRect(int offset) const {
    // Unlike CharacterInWindow, which clamps, an offset outside the text gives an empty rectangle
    // here.
    if (offset < 0 || offset >= characterCount()) return {};
    return ToScreen(CharacterInWindow(offset));
}

int AccessibleControl::offsetAtPoint(const QPoint& point) const {
    const QPoint at = window_.Surface().mapFromGlobal(point);
    if (!ToQRect(Now().rect).contains(at)) return -1;
    const int n = characterCount();
    for (int i = 0; i < n; ++i) {
        const QRect r = CharacterInWindow(i);
        // Returns the first character whose right edge lies past the point. A point left of the
        // text gives 0, and a point right of it gives n, the place after the last character.
        if (at.x() < r.left() + r.width()) return i;
    }
    return n;
}

// Plain text: no attributes anywhere.
QString AccessibleControl::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

void AccessibleControl::deleteText(int startOffset, int endOffset) {
    if (startOffset < endOffset) replaceText(startOffset, endOffset, {});
}

void AccessibleControl::insertText(int offset, const QString& text) {
    if (!text.isEmpty()) replaceText(offset, offset, text);
}

void AccessibleControl::replaceText(int startOffset, int endOffset, const QString& text) {
    if (!Editable()) return;
    // Select the range first, then type over it as a person would. Because both are posted to the
    // same control in this order, the selection is in place before the characters arrive.
    Post(EM_SETSEL, static_cast<WPARAM>(startOffset), static_cast<LPARAM>(endOffset));
    if (text.isEmpty()) {
        // A backspace deletes a non-empty selection. With an empty range and no text there is
        // nothing to delete, though the caret has still been moved.
        if (startOffset != endOffset) Post(WM_CHAR, u'\b', 1);
        return;
    }
    // Each UTF-16 unit is sent as one WM_CHAR with a repeat count of 1, so a character outside the
    // Basic Multilingual Plane goes as its two surrogates.
    for (QChar ch : text) Post(WM_CHAR, ch.unicode(), 1);
}

void AccessibleControl::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    PostMessageW(handle_, message, wParam, lParam);
}

}  // namespace display
