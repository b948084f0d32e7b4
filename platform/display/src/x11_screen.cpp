/*
 * Publishes our top-level windows' class name and styles as X properties, and reads them back,
 * with the X window manager's own data, for every top-level window on the display. PublishWindow
 * writes on Qt's connection, right after a window is created. ListScreenWindows and
 * RaiseScreenWindow share one Screen: a connection of its own, opened on first use, with its atoms
 * interned once, and used only under its mutex. Listing returns the windows topmost first with
 * their process id, styles, owner and class; raising asks the window manager when one runs and
 * restacks the window directly when none does.
 */
#include "x11_screen.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace display {

namespace {

// PublishWindow writes and ListScreenWindows reads both properties through these same names, so
// they change together.
constexpr char kClassProperty[] = "_QUELLOR_WINDOW_CLASS";  // UTF8_STRING
constexpr char kStyleProperty[] = "_QUELLOR_WINDOW_STYLE";  // CARDINAL[3]: style, exStyle, owned

// Windows are listed on X only where Qt would show ours on X.
bool DisplayIsX() {
    // With a GUI application running, its platform decides; otherwise the variable Qt would read
    // does.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        return QGuiApplication::platformName() == QLatin1String("xcb");
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Unset or empty means X; only the first entry counts, so "xcb;wayland" gives true and
    // "wayland;xcb" false.
    return platform == nullptr || *platform == 0 || std::strncmp(platform, "xcb", 3) == 0;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // Waits for the server's reply; the atom is created if it does not exist yet.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    // A failed request gives XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

PropertyReply Property(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    // Waits for the reply to that cookie; a failed request gives a null reply.
    return PropertyReply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
}

std::vector<std::uint32_t> Cardinals(const PropertyReply& reply) {
    // Only 32-bit data is read; a missing property or one of another format gives an empty list.
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so 12 bytes make 3 values.
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::string Bytes(const PropertyReply& reply) {
    // Only 8-bit data is read; a missing property or one of another format gives an empty string.
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::u16string FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdU16String(); }

// The connection the listing and the raising use: our own, made on first use and kept, since a
// second copy asks before (and instead of) starting Qt.
struct Screen {
    // Held by both public functions for all use of the connection and the atoms.
    std::mutex lock;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t classAtom = 0, styleAtom = 0, pid = 0, clientList = 0, activeWindow = 0, wmCheck = 0, utf8 = 0;

    bool Open() {
        // Once made, the connection is kept and only checked again; one that failed to connect is
        // kept as well, so every later call returns false without retrying.
        if (connection != nullptr) return xcb_connection_has_error(connection) == 0;
        if (!DisplayIsX()) return false;
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection) != 0) return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps to the screen named by DISPLAY; a number beyond the listed screens fails the open.
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return false;
        root = it.data->root;
        classAtom = Atom(connection, kClassProperty);
        styleAtom = Atom(connection, kStyleProperty);
        pid = Atom(connection, "_NET_WM_PID");
        clientList = Atom(connection, "_NET_CLIENT_LIST_STACKING");
        activeWindow = Atom(connection, "_NET_ACTIVE_WINDOW");
        wmCheck = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
        utf8 = Atom(connection, "UTF8_STRING");
        return true;
    }

    // Top-level windows bottom first: the window manager's clients when it lists them, else the
    // root's children, which are the clients themselves where no manager reparents them.
    std::vector<xcb_window_t> Stacking() {
        // At most 4096 window ids are read from the manager's list.
        auto clients = Cardinals(Property(connection,
            xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096)));
        if (!clients.empty()) return std::vector<xcb_window_t>(clients.begin(), clients.end());
        // The root's children come back bottom first, the same order as the manager's list.
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
        if (!tree) return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }

    bool HasWindowManager() {
        auto check = Cardinals(Property(connection,
            xcb_get_property(connection, 0, root, wmCheck, XCB_ATOM_WINDOW, 0, 1)));
        // No check property means no window manager.
        if (check.empty()) return false;
        // A manager that has gone leaves its check window's id behind on the root.
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, check[0]), nullptr),
            &std::free);
        // Asking for the check window's attributes fails once that window is gone.
        return attributes != nullptr;
    }
};

Screen& TheScreen() {
    // Never deleted, so the connection stays open through static destruction.
    static auto* const screen = new Screen;  // kept to the process's end
    return *screen;
}

}  // namespace

void PublishWindow(const user::WindowSnapshot& window, std::uint64_t xWindow) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Nothing is written without a GUI application on X11.
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    // Qt's own connection, so that the properties follow the window's creation.
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(xWindow);
    const QByteArray className = QString::fromStdU16String(window.className).toUtf8();
    // The third value is 1 for a window that has an owner, 0 otherwise.
    const std::uint32_t style[3] = {window.style, window.exStyle, window.owner != nullptr ? 1u : 0u};
    // Both atoms are interned on each call, each with a round trip of its own.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, kClassProperty), Atom(c, "UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(className.size()), className.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, kStyleProperty), XCB_ATOM_CARDINAL, 32, 3, style);
    // Sends the requests without waiting for the server.
    xcb_flush(c);
}

std::vector<user::ScreenWindow> ListScreenWindows() {
    Screen& s = TheScreen();
    std::lock_guard guard(s.lock);
    if (!s.Open()) return {};
    std::vector<xcb_window_t> windows = s.Stacking();
    // Reversed so that the topmost window comes first.
    std::reverse(windows.begin(), windows.end());
    xcb_connection_t* c = s.connection;

    // Every request first, then every reply: one round trip for the lot.
    struct Pending {
        xcb_window_t id;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t pid, className, style, wmClass, transientFor;
    };
    std::vector<Pending> pending;
    pending.reserve(windows.size());
    for (xcb_window_t w : windows) {
        pending.push_back({w, xcb_get_window_attributes(c, w),
                           xcb_get_property(c, 0, w, s.pid, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_property(c, 0, w, s.classAtom, s.utf8, 0, 256),
                           xcb_get_property(c, 0, w, s.styleAtom, XCB_ATOM_CARDINAL, 0, 3),
                           xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                           xcb_get_property(c, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1)});
    }
    std::vector<user::ScreenWindow> result;
    // Replies are read in request order, one Pending at a time.
    for (const Pending& p : pending) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(c, p.attributes, nullptr), &std::free);
        const auto pid = Cardinals(Property(c, p.pid));
        const std::string className = Bytes(Property(c, p.className));
        const auto style = Cardinals(Property(c, p.style));
        const std::string wmClass = Bytes(Property(c, p.wmClass));
        const auto transientFor = Cardinals(Property(c, p.transientFor));
        // Every reply is read before a vanished window is skipped, so none of its cookies is left
        // unanswered.
        if (!attributes) continue;  // gone meanwhile

        user::ScreenWindow w;
        w.id = p.id;
        // A window without a process id gets 0.
        w.processId = pid.empty() ? 0 : pid[0];
        w.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // Our styles are used only when all three values are there.
        if (style.size() == 3) {
            w.style = style[0];
            w.exStyle = style[1];
        } else if (attributes->override_redirect) {
            w.exStyle = WS_EX_TOOLWINDOW;  // menus, tool tips: nothing to bring to the front
        }
        // An owner id of 0 counts as no owner.
        if (!transientFor.empty() && transientFor[0] != 0) w.ownerId = transientFor[0];
        if (!className.empty()) {
            w.className = FromUtf8(className);
        } else {
            // WM_CLASS holds the instance name, then the class name.
            const std::size_t nul = wmClass.find('\0');
            // The class runs from after the first NUL to the next one: "app\0App\0" gives "App";
            // with no second NUL it runs to the end.
            if (nul != std::string::npos) w.className = FromUtf8(wmClass.substr(nul + 1, wmClass.find('\0', nul + 1) - nul - 1));
        }
        result.push_back(std::move(w));
    }
    return result;
}

bool RaiseScreenWindow(std::uint64_t xWindow) {
    Screen& s = TheScreen();
    std::lock_guard guard(s.lock);
    if (!s.Open()) return false;
    xcb_connection_t* c = s.connection;
    const auto id = static_cast<xcb_window_t>(xWindow);
    if (s.HasWindowManager()) {
        // A managed window is raised by its manager, which is asked as a pager would.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = s.activeWindow;
        event.data.data32[0] = 2;  // from a pager: the manager does not second-guess it
        // No timestamp is given, so the current server time is used.
        event.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root with the redirect mask, where a window manager receives client messages
        // meant for it.
        xcb_send_event(c, 0, s.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        // With no manager, the window is put on top of its siblings and given the focus directly.
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        // Should the window become unviewable, the focus reverts to its parent.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    // A round trip, so that the server has acted before this process goes on (or ends).
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c, xcb_configure_window_checked(c, id, 0, nullptr)), &std::free);
    return error == nullptr;
}

}  // namespace display
