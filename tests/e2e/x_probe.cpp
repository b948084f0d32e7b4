// What the end-to-end tests ask of the X server that xdotool does not tell:
//   x_probe cover [managed]  maps a plain window over the whole screen, prints its id, and
//                            keeps it until killed; "managed" leaves it to the window manager
//   x_probe above <a> <b>    succeeds when window a stands above window b
//   x_probe focus            prints the window that has the keyboard
//   x_probe active           prints the window manager's active window, 0 without one
//   x_probe manager          succeeds when a window manager has said it runs
//   x_probe dark <w> <x> <y> <width> <height>
//                            prints how many pixels of that rectangle of window w are dark
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "x_atom.h"

namespace {

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Where a window stands among the root's children, bottom 0; -1 when it is none of them.
int StackingIndex(xcb_connection_t* c, xcb_window_t w) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, Root(c)), nullptr);
    if (tree == nullptr) return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int index = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (children[i] == w) index = i;
    }
    std::free(tree);
    return index;
}


std::uint32_t ActiveWindow(xcb_connection_t* c) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), Atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::uint32_t active = 0;
    if (reply && xcb_get_property_value_length(reply) == 4) {
        active = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return active;
}

int Cover(xcb_connection_t* c, bool managed) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel, managed ? 0u : 1u};  // background, override-redirect
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, w);
    if (managed) {
        // Mapped and made active by the manager, which may take a moment.
        xcb_flush(c);
        for (int i = 0; i < 100 && ActiveWindow(c) != w; ++i) usleep(20000);
    } else {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    }
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // done before we say so
    std::printf("%u\n", w);
    std::fflush(stdout);
    for (;;) pause();
}

// Pixels darker than mid-grey in a rectangle of the window, read off the server (24-bit
// TrueColor, as Xvfb's screens are here); -1 when the window cannot be read.
long DarkPixels(xcb_connection_t* c, xcb_window_t w, int x, int y, int width, int height) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    if (image == nullptr) return -1;
    const int bytes = xcb_get_image_data_length(image);
    const std::uint8_t* data = xcb_get_image_data(image);
    long dark = 0;
    if (image->depth >= 24 && bytes >= width * height * 4) {
        for (int i = 0; i < width * height; ++i) {
            const std::uint8_t* p = data + 4 * i;  // B, G, R, unused
            if ((p[0] + p[1] + p[2]) / 3 < 128) ++dark;
        }
    } else {
        dark = -1;
    }
    std::free(image);
    return dark;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x_probe: cannot open the display\n");
        return 1;
    }
    int result = 2;
    if (command == "cover" && (argc == 2 || (argc == 3 && std::string(argv[2]) == "managed"))) {
        result = Cover(c, argc == 3);
    } else if (command == "manager" && argc == 2) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, Root(c), Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
        result = reply && xcb_get_property_value_length(reply) == 4 ? 0 : 1;
        std::free(reply);
    } else if (command == "active" && argc == 2) {
        std::printf("%u\n", ActiveWindow(c));
        result = 0;
    } else if (command == "above" && argc == 4) {
        const int a = StackingIndex(c, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)));
        const int b = StackingIndex(c, static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0)));
        result = a >= 0 && b >= 0 && a > b ? 0 : 1;
    } else if (command == "focus" && argc == 2) {
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        result = focus ? 0 : 1;
        if (focus) std::printf("%u\n", focus->focus);
        std::free(focus);
    } else if (command == "dark" && argc == 7) {
        const long dark = DarkPixels(c, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)),
                                     std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        result = dark >= 0 ? 0 : 1;
        std::printf("%ld\n", dark);
    } else {
        std::fprintf(stderr, "usage: x_probe cover [managed] | above <a> <b> | focus | active | manager"
                             " | dark <w> <x> <y> <width> <height>\n");
    }
    xcb_disconnect(c);
    return result;
}
