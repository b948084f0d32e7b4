// One control of a window for screen readers: a push button that can be pressed, an edit box
// with its text, caret and selection, a static text. It has no Qt object of its own: it is
// registered with Qt's cache by its window, and deleted by it.
//
// What a reader does to a control goes through our queue, as a person's input would: a press is
// a click noted with the mouse's input, an edit is a selection and the characters typed. So it
// waits while the user interface thread is busy, and a disabled window refuses it.
#pragma once

#include <QAccessibleInterface>

#include "user_driver.h"

namespace display {

class AccessibleWindow;

class AccessibleControl : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    AccessibleControl(AccessibleWindow& window, HWND handle, user::ControlKind kind);

    HWND Handle() const { return handle_; }
    user::ControlKind Kind() const { return kind_; }
    // What a reader reads of it: an edit box's text, hidden when it is a password's.
    static QString ShownText(const user::ControlSnapshot& control);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Action: a push button's press.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Text: one selection at most, the caret at one of its ends.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editable text: what a person would type over a selection.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    // The control as its window shows it now; an empty one once it is gone.
    const user::ControlSnapshot& Now() const;
    bool Enabled() const;  // it and its window take input
    bool Editable() const;
    QRect ToScreen(const QRect& inWindow) const;
    // Where each character of an edit box's text is drawn, in the window.
    QRect CharacterInWindow(int offset) const;
    void Post(UINT message, WPARAM wParam, LPARAM lParam) const;

    AccessibleWindow& window_;
    const HWND handle_;
    const user::ControlKind kind_;
};

}  // namespace display
