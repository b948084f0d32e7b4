// A top-level window for screen readers: a dialog named by its caption, or a message box (an
// alert, with its text), and its controls as children. It reads the window's last snapshot
// each time it is asked, so it is never out of date with what the window shows.
#pragma once

#include <QAccessibleObject>
#include <map>

#include "user_driver.h"

namespace display {

class AccessibleControl;
class WindowSurface;

class AccessibleWindow : public QAccessibleObject {
public:
    explicit AccessibleWindow(WindowSurface& surface);
    // Qt's cache deletes it (ForgetAccessibility asks it to); its children go with it.
    ~AccessibleWindow() override;

    WindowSurface& Surface() const { return surface_; }
    const user::WindowSnapshot& Shown() const;
    bool IsMessageBox() const;

    // The control's interface, made and registered with Qt on first use; null for a control
    // the window does not show.
    AccessibleControl* Control(HWND control) const;
    // Only one made already; null otherwise.
    AccessibleControl* ExistingControl(HWND control) const;
    // The control is gone from the window: its interface is deleted.
    void DropControl(HWND control);

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    WindowSurface& surface_;
    mutable std::map<HWND, QAccessible::Id> controls_;  // the child interfaces made so far
};

}  // namespace display
