// grab_window <window id> <output.png>
//
// Writes what a window shows as a PNG, read back from the X server with GetImage. The window
// must be mapped and not covered; a true-colour window of 32 bits a pixel is what Xvfb gives.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "png_writer.h"

namespace {

// xcb allocates its replies with malloc, so each reply is owned here and released with std::free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

int Fail(const char* message) {
    std::fprintf(stderr, "grab_window: %s\n", message);
    return 1;
}

// Walks every screen, depth and visual in the setup for the one with this id, returning null if
// none matches.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id) return v.data;
            }
        }
    }
    return nullptr;
}

// The server's bits per pixel for a pixmap format of this depth; 0 when the depth is not listed,
// which then fails the 32-bit check.
int BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth) return f.data->bits_per_pixel;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab_window <window id> <output.png>\n");
        return 2;
    }
    // Base 0 accepts decimal, 0x-prefixed hex or octal ids; text that is not a number gives 0.
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr),
                                                                   &xcb_disconnect);
    if (xcb_connection_has_error(c.get())) return Fail("cannot open the display");
    const xcb_setup_t* setup = xcb_get_setup(c.get());

    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), window), nullptr), &std::free);
    if (!geometry) return Fail("no such window");
    const int w = geometry->width, h = geometry->height;

    // Z pixmap format with plane mask ~0 asks for every plane, packed per pixel, over the whole
    // window from its origin.
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c.get(),
                            xcb_get_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          geometry->width, geometry->height, ~0u),
                            nullptr),
        &std::free);
    if (!image) return Fail("cannot read the window's pixels (is it mapped?)");

    // Pixels of 32 bits in the server's byte order, with the usual 8-bit masks of true colour.
    const xcb_visualtype_t* visual = FindVisual(setup, image->visual);
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
        visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF ||
        BitsPerPixel(setup, image->depth) != 32) {
        return Fail("the window's pixels are not 8-bit true colour in 32 bits");
    }
    const std::size_t count = static_cast<std::size_t>(w) * h;
    // Keeps the loop below from reading past the reply: each pixel takes 4 bytes, so a 100x50
    // window needs at least 20000.
    if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < count * 4) {
        return Fail("the server sent fewer pixels than the window has");
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    // image_byte_order gives the byte layout of each 32-bit pixel; with LSB first, bytes 10 20 30
    // 40 form 0x40302010.
    const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::vector<std::uint32_t> argb(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + 4 * i;
        const std::uint32_t v = lsbFirst
                                    ? p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24
                                    : p[3] | p[2] << 8 | p[1] << 16 | std::uint32_t{p[0]} << 24;
        // Whatever the top byte held is replaced by fully opaque alpha, keeping only the 24 colour
        // bits.
        argb[i] = 0xFF000000u | (v & 0xFFFFFF);
    }

    // Rgb channels are asked for, since every alpha here is opaque.
    const auto file = png::Encode(w, h, argb, png::Channels::Rgb);
    if (file.empty() || !png::WriteFile(argv[2], file)) return Fail("cannot write the file");
    return 0;
}
