// What the end-to-end tests ask of the X server that xdotool does not tell:
//   x_probe cover            maps a plain window over the whole screen, prints its id, and
//                            keeps it until killed
//   x_probe above <a> <b>    succeeds when window a stands above window b
//   x_probe focus            prints the window that has the keyboard
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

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

int Cover(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel, 1};  // background, override-redirect
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, w);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // done before we say so
    std::printf("%u\n", w);
    std::fflush(stdout);
    for (;;) pause();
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
    if (command == "cover" && argc == 2) {
        result = Cover(c);
    } else if (command == "above" && argc == 4) {
        const int a = StackingIndex(c, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)));
        const int b = StackingIndex(c, static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0)));
        result = a >= 0 && b >= 0 && a > b ? 0 : 1;
    } else if (command == "focus" && argc == 2) {
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        result = focus ? 0 : 1;
        if (focus) std::printf("%u\n", focus->focus);
        std::free(focus);
    } else {
        std::fprintf(stderr, "usage: x_probe cover | above <a> <b> | focus\n");
    }
    xcb_disconnect(c);
    return result;
}
