// What a reader is told when a window changes: the differences between two snapshots of it, as
// Qt's own controls tell theirs.
#include <QAccessible>
#include <QGuiApplication>
#include <algorithm>

#include "accessibility.h"
#include "accessible_control.h"
#include "accessible_window.h"
#include "window_surface.h"

namespace display {

namespace {

void Send(QAccessibleEvent& event) { QAccessible::updateAccessibility(&event); }

void Send(QAccessibleInterface* target, QAccessible::Event type) {
    QAccessibleEvent event(target, type);
    Send(event);
}

// One event per state: the bridge reads one state of each.
void SendState(QAccessibleInterface* target, void (*mark)(QAccessible::State&)) {
    QAccessible::State changed;
    mark(changed);
    QAccessibleStateChangeEvent event(target, changed);
    Send(event);
}

void Disabled(QAccessible::State& s) { s.disabled = true; }
void Focused(QAccessible::State& s) { s.focused = true; }
void Pressed(QAccessible::State& s) { s.pressed = true; }

const user::ControlSnapshot* Find(const user::WindowSnapshot& w, HWND h) {
    const auto it = std::find_if(w.controls.begin(), w.controls.end(),
                                 [h](const user::ControlSnapshot& c) { return c.handle == h; });
    return it == w.controls.end() ? nullptr : &*it;
}

bool Enabled(const user::WindowSnapshot& w, const user::ControlSnapshot& c) {
    return w.enabled && c.enabled;
}

// The part that changed, between what both texts begin and what both end with: a reader
// speaks what was typed, not the whole text again.
void SendTextChange(QAccessibleInterface* target, const QString& before, const QString& now) {
    const qsizetype shorter = std::min(before.size(), now.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == now[start]) ++start;
    qsizetype tail = 0;
    while (tail < shorter - start && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const QString removed = before.mid(start, before.size() - start - tail);
    const QString inserted = now.mid(start, now.size() - start - tail);
    const int at = static_cast<int>(start);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(target, at, inserted);
        Send(event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(target, at, removed);
        Send(event);
    } else {
        QAccessibleTextUpdateEvent event(target, at, removed, inserted);
        Send(event);
    }
}

void SendControlChanges(AccessibleControl* target, const user::WindowSnapshot& beforeWindow,
                        const user::ControlSnapshot& before, const user::WindowSnapshot& nowWindow,
                        const user::ControlSnapshot& now) {
    if (now.text != before.text) {
        if (now.kind == user::ControlKind::Edit) {
            SendTextChange(target, AccessibleControl::ShownText(before),
                           AccessibleControl::ShownText(now));
        } else {
            Send(target, QAccessible::NameChanged);
        }
    }
    if (Enabled(nowWindow, now) != Enabled(beforeWindow, before)) SendState(target, &Disabled);
    if (now.pressed != before.pressed) SendState(target, &Pressed);
    if (now.kind == user::ControlKind::Edit) {
        if (now.selStart != before.selStart || now.selEnd != before.selEnd) {
            QAccessibleTextSelectionEvent event(target, now.selStart, now.selEnd);
            event.setCursorPosition(now.caret);
            Send(event);
        } else if (now.caret != before.caret) {
            QAccessibleTextCursorEvent event(target, now.caret);
            Send(event);
        }
    }
    if (before.focused && !now.focused) SendState(target, &Focused);
}

}  // namespace

void AnnounceChanges(WindowSurface& surface, const user::WindowSnapshot& before) {
    if (before.handle == nullptr) return;  // new: Qt announces it as it is shown
    if (surface.Accessible() == nullptr) QAccessible::queryAccessibleInterface(&surface);
    AccessibleWindow* window = surface.Accessible();
    if (window == nullptr) return;
    const user::WindowSnapshot& now = surface.Shown();

    if (now.caption != before.caption) Send(window, QAccessible::NameChanged);
    if (now.enabled != before.enabled) SendState(window, &Disabled);

    // Controls gone (or a handle that names another kind of control now), while their
    // interfaces can still say where they were.
    for (const user::ControlSnapshot& old : before.controls) {
        const user::ControlSnapshot* still = Find(now, old.handle);
        if (still != nullptr && still->kind == old.kind) continue;
        if (AccessibleControl* gone = window->ExistingControl(old.handle)) {
            Send(gone, QAccessible::ObjectDestroyed);
            window->DropControl(old.handle);
        }
    }

    AccessibleControl* focus = nullptr;
    for (const user::ControlSnapshot& c : now.controls) {
        AccessibleControl* target = window->Control(c.handle);
        if (target == nullptr) continue;
        const user::ControlSnapshot* old = Find(before, c.handle);
        if (old == nullptr || old->kind != c.kind) {
            Send(target, QAccessible::ObjectCreated);
            if (c.focused) focus = target;
            continue;
        }
        SendControlChanges(target, before, *old, now, c);
        if (c.focused && !old->focused) focus = target;
    }
    // Last, once its state is told; and only in the window with the keyboard, as Qt's
    // controls do: another window's focus is told when that window is activated.
    if (focus != nullptr && QGuiApplication::focusWindow() == &surface)
        Send(focus, QAccessible::Focus);
}

void AnnounceFocus(WindowSurface& surface) {
    if (surface.Accessible() == nullptr) QAccessible::queryAccessibleInterface(&surface);
    AccessibleWindow* window = surface.Accessible();
    if (window == nullptr) return;
    QAccessibleInterface* focus = window->focusChild();
    Send(focus != nullptr ? focus : window, QAccessible::Focus);
}

}  // namespace display
