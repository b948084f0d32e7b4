// What the display tells screen readers, as a bridge of Qt's accessibility hears it. The tests
// link a bridge plugin of their own; Qt hands its bridges every event it is given, whether or
// not a reader listens (on the offscreen platform none ever does, so an update handler, which Qt
// calls only while a reader listens, would hear nothing).
#pragma once

#include <QAccessible>
#include <QString>
#include <ostream>
#include <vector>

namespace test_support {

struct Heard {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QAccessible::Role role = QAccessible::NoRole;  // of the object it is about, as it was then
    QString name;                                  // its name, or an edit box's text
    // State changes: the states that changed.
    bool disabled = false;
    bool focused = false;
    // Text changes.
    int position = -1;
    QString removed;
    QString inserted;
    // Caret and selection.
    int cursor = -1;
    int selStart = -1;
    int selEnd = -1;
};
std::ostream& operator<<(std::ostream& out, const Heard& h);

// Everything heard since the last Clear, in order.
const std::vector<Heard>& HeardEvents();
void ClearHeard();

}  // namespace test_support
