/*
 * Serves one surface's window to screen readers, reading the surface's latest snapshot on every
 * call. The constructor hands itself to the surface through SetAccessible, where AnnounceChanges,
 * AnnounceFocus and ForgetAccessibility find it. Control interfaces are made on first use,
 * registered with Qt's cache, and their ids kept in controls_ by handle. A child's index is its
 * position in the snapshot's control list, so indices shift as controls come and go.
 */
#include "accessible_window.h"

#include <QGuiApplication>
#include <algorithm>

#include "accessible_control.h"
#include "window_surface.h"

namespace display {

namespace {

const user::ControlSnapshot* Focused(const user::WindowSnapshot& w) {
    const auto it = std::find_if(w.controls.begin(), w.controls.end(),
                                 [](const user::ControlSnapshot& c) { return c.focused; });
    return it == w.controls.end() ? nullptr : &*it;
}

}  // namespace

AccessibleWindow::AccessibleWindow(WindowSurface& surface)
    : QAccessibleObject(&surface), surface_(surface) {
    surface_.SetAccessible(this);
}

AccessibleWindow::~AccessibleWindow() {
    for (const auto& [handle, id] : controls_) QAccessible::deleteAccessibleInterface(id);
    // The pointer is cleared only if the surface still points here, so that a newer interface set
    // on the surface in the meantime is kept.
    if (surface_.Accessible() == this) surface_.SetAccessible(nullptr);
}

const user::WindowSnapshot& AccessibleWindow::Shown() const { return surface_.Shown(); }

// The message box is the window system's own class.
bool AccessibleWindow::IsMessageBox() const { return Shown().className == u"MessageBox"; }

AccessibleControl* AccessibleWindow::Control(HWND control) const {
    if (AccessibleControl* made = ExistingControl(control)) return made;
    const auto& controls = Shown().controls;
    const auto c =
        std::find_if(controls.begin(), controls.end(),
                     [control](const user::ControlSnapshot& s) { return s.handle == control; });
    if (c == controls.end()) return nullptr;
    // The interface can be made from a const query such as child or focusChild, hence the mutable
    // map and the cast. Its kind is fixed from the snapshot at creation, which is why
    // AnnounceChanges drops a handle that now names another kind.
    auto* made = new AccessibleControl(const_cast<AccessibleWindow&>(*this), control, c->kind);
    controls_[control] = QAccessible::registerAccessibleInterface(made);
    return made;
}

AccessibleControl* AccessibleWindow::ExistingControl(HWND control) const {
    const auto it = controls_.find(control);
    return it == controls_.end()
               ? nullptr
               : static_cast<AccessibleControl*>(QAccessible::accessibleInterface(it->second));
}

void AccessibleWindow::DropControl(HWND control) {
    const auto it = controls_.find(control);
    if (it == controls_.end()) return;
    const QAccessible::Id id = it->second;
    controls_.erase(it);
    QAccessible::deleteAccessibleInterface(id);
}

QWindow* AccessibleWindow::window() const { return &surface_; }

QAccessibleInterface* AccessibleWindow::parent() const {
    return QAccessible::queryAccessibleInterface(qApp);
}

QAccessibleInterface* AccessibleWindow::child(int index) const {
    const auto& controls = Shown().controls;
    if (index < 0 || index >= static_cast<int>(controls.size())) return nullptr;
    return Control(controls[static_cast<std::size_t>(index)].handle);
}

int AccessibleWindow::childCount() const { return static_cast<int>(Shown().controls.size()); }

int AccessibleWindow::indexOfChild(const QAccessibleInterface* child) const {
    const auto& controls = Shown().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // ExistingControl is enough here: an interface that has not been made cannot be the one
        // asked about, and this way none is made.
        if (ExistingControl(controls[i].handle) == child) return static_cast<int>(i);
    }
    return -1;
}

QAccessibleInterface* AccessibleWindow::focusChild() const {
    const user::ControlSnapshot* focused = Focused(Shown());
    return focused ? Control(focused->handle) : nullptr;
}

QAccessibleInterface* AccessibleWindow::childAt(int x, int y) const {
    const QPoint at = surface_.mapFromGlobal(QPoint(x, y));
    // The first child lies on top where children overlap, as for the mouse.
    for (const user::ControlSnapshot& c : Shown().controls) {
        const user::Rect& r = c.rect;
        if (r.Contains(at.x(), at.y())) return Control(c.handle);
    }
    return nullptr;
}

QString AccessibleWindow::text(QAccessible::Text t) const {
    const user::WindowSnapshot& w = Shown();
    switch (t) {
        case QAccessible::Name:
            return QString::fromStdU16String(w.caption);
        case QAccessible::Value:
            // A message box's message, as its static control shows it.
            if (IsMessageBox()) {
                for (const user::ControlSnapshot& c : w.controls) {
                    // The first static control is taken as the message.
                    if (c.kind == user::ControlKind::Static) return AccessibleControl::ShownText(c);
                }
            }
            return {};
        default:
            return {};
    }
}

QRect AccessibleWindow::rect() const {
    return QRect(surface_.mapToGlobal(QPoint(0, 0)), surface_.size());
}

QAccessible::Role AccessibleWindow::role() const {
    return IsMessageBox() ? QAccessible::AlertMessage : QAccessible::Dialog;
}

QAccessible::State AccessibleWindow::state() const {
    QAccessible::State s;
    s.disabled = !Shown().enabled;
    s.active = QGuiApplication::focusWindow() == &surface_;
    s.invisible = !surface_.isVisible();
    s.modal = IsMessageBox();  // it runs its own loop over its disabled owner
    return s;
}

}  // namespace display
