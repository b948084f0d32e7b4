// Where our windows' interfaces come from, and where they go.
#include <QAccessible>
#include <QGuiApplication>

#include "accessibility.h"
#include "accessible_window.h"
#include "window_surface.h"

namespace display {

namespace {

// Asked by Qt for any object without an interface yet, once per class it derives from. A
// surface's base classes are still asked about while it is destroyed; by then it is a surface
// no more, and gets none.
QAccessibleInterface* InterfaceFor(const QString&, QObject* object) {
    auto* surface = dynamic_cast<WindowSurface*>(object);
    return surface ? new AccessibleWindow(*surface) : nullptr;
}

}  // namespace

void InstallAccessibility() {
    QAccessible::installFactory(&InterfaceFor);
    // What QGuiApplication::exec would do, which the display never calls: the platform's bridge
    // starts and learns its root.
    QAccessible::setRootObject(qApp);
}

void ForgetAccessibility(WindowSurface& surface) {
    AccessibleWindow* window = surface.Accessible();
    if (window == nullptr) return;
    QAccessibleEvent gone(window, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(window));
}

}  // namespace display
