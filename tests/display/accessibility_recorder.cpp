/*
 * Records, in the order they arrive, the accessibility events Qt passes to a bridge, so that tests
 * can read them back. The plugin class below is imported as a static plugin, and it creates
 * Recorder bridges. Each bridge turns an event into a Heard. First it reads the role and name of
 * the object the event is about, at the moment the event arrives. Then it adds the details of that
 * kind of event, through a cast chosen by the event's type. Every bridge appends to one file-level
 * vector, which HeardEvents exposes and ClearHeard empties, with no lock around it.
 */
#define QT_STATICPLUGIN  // linked into the tests, and found by Qt among its static plugins
#include "accessibility_recorder.h"

#include <QAccessibleBridge>
#include <QAccessibleInterface>
#include <QtPlugin>

namespace test_support {

namespace {

// Shared by every bridge this file creates; entries keep the order in which Qt delivered the
// events.
std::vector<Heard> g_heard;

class Recorder : public QAccessibleBridge {
public:
    // Nothing is kept from the root: all that is recorded comes through notifyAccessibilityUpdate.
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override {
        Heard h;
        h.type = event->type();
        // An event can come without an object; role and name then keep their defaults.
        if (QAccessibleInterface* target = event->accessibleInterface()) {
            h.role = target->role();
            // An edit box is known by its text, so editable text records its value rather than its
            // name. It is read when the event arrives, so after a change it is the new text.
            h.name = target->role() == QAccessible::EditableText ? target->text(QAccessible::Value)
                                                                 : target->text(QAccessible::Name);
        }
        switch (event->type()) {
            case QAccessible::StateChanged: {
                const QAccessible::State s =
                    static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
                h.disabled = s.disabled;
                h.focused = s.focused;
                break;
            }
            case QAccessible::TextInserted: {
                auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
                h.position = e->changePosition();
                h.inserted = e->textInserted();
                break;
            }
            case QAccessible::TextRemoved: {
                auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
                h.position = e->changePosition();
                h.removed = e->textRemoved();
                break;
            }
            case QAccessible::TextUpdated: {
                auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
                h.position = e->changePosition();
                h.removed = e->textRemoved();
                h.inserted = e->textInserted();
                break;
            }
            case QAccessible::TextSelectionChanged: {
                auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
                h.selStart = e->selectionStart();
                h.selEnd = e->selectionEnd();
                h.cursor = e->cursorPosition();
                break;
            }
            case QAccessible::TextCaretMoved:
                h.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
                break;
            default:
                break;
        }
        g_heard.push_back(std::move(h));
    }
};

}  // namespace

// Prints only the parts an event set, judged by the -1 and false defaults; failure messages use it
// through PrintToString. Each std::hex is followed by std::dec, so the caller's stream is left in
// decimal.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    out << "{event 0x" << std::hex << static_cast<int>(h.type) << std::dec << ", role 0x"
        << std::hex << static_cast<int>(h.role) << std::dec << " '" << h.name.toStdString() << "'";
    if (h.disabled) out << ", disabled";
    if (h.focused) out << ", focused";
    if (h.position >= 0)
        out << ", at " << h.position << " -'" << h.removed.toStdString() << "' +'"
            << h.inserted.toStdString() << "'";
    if (h.selStart >= 0) out << ", selection " << h.selStart << ".." << h.selEnd;
    if (h.cursor >= 0) out << ", caret " << h.cursor;
    return out << "}";
}

const std::vector<Heard>& HeardEvents() { return g_heard; }
void ClearHeard() { g_heard.clear(); }

}  // namespace test_support

class QuellorTestRecorder : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "accessibility_recorder.json")

public:
    // Qt deletes its bridges only with the application object, which the tests never destroy;
    // held here, the bridge is still in reach at exit.
    QAccessibleBridge* create(const QString&) override {
        // Each call makes a new bridge and keeps the latest one in this static.
        static QAccessibleBridge* made = nullptr;
        made = new test_support::Recorder;
        return made;
    }
};

Q_IMPORT_PLUGIN(QuellorTestRecorder)

#include "accessibility_recorder.moc"
