// Asks a window to close as a window manager's close button does: the WM_DELETE_WINDOW
// message of the ICCCM. xdotool can only destroy a window, which no close button does.
//   close_window <window id>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "x_atom.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_window <window id>\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "close_window: cannot open the display\n");
        return 1;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent = xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&event));
    // Waits for the server to have handled the request before hanging up: a request that is
    // still unread when the server sees the connection close goes with it (two requests in
    // five were lost so on Xvfb).
    xcb_generic_error_t* error = xcb_request_check(c, sent);
    const int failed = error != nullptr || xcb_connection_has_error(c);
    if (error) std::fprintf(stderr, "close_window: no such window\n");
    std::free(error);
    xcb_disconnect(c);
    return failed;
}
