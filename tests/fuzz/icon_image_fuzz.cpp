// DecodeIconImage on any bytes, against a reference decoder written another way: pixels are
// found by their bit offset in the row whatever the depth, and every size is checked against
// the input up front. Both must refuse the same pictures and give the same pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_check.h"
#include "le_fields.h"
#include "user_resource_formats.h"

namespace {

using fuzz_support::I32At;
using fuzz_support::U16At;
using fuzz_support::U32At;

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t BgrAt(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

bool BitSet(const std::uint8_t* row, std::size_t x) { return (row[x / 8] << (x % 8)) & 0x80; }

// What an icon picture must be: BITMAPINFOHEADER (40 bytes or a longer later one), one plane,
// no compression, 1, 4, 8, 24 or 32 bits; 1 to 256 pixels a side, the height doubled for the
// mask; the palette (colours used, or all of them) for up to 8 bits, else colours used only
// skipped (at most 256); bottom-up colour rows, then the AND mask's rows, rows padded to 4.
std::optional<user::IconImage> ReferenceDecode(const std::uint8_t* p, std::size_t n) {
    if (n < 40) return std::nullopt;
    const std::uint32_t header = U32At(p, 0);
    const std::int32_t width = I32At(p, 4), doubled = I32At(p, 8);
    const std::uint32_t planes = U16At(p, 12), bits = U16At(p, 14);
    const std::uint32_t compression = U32At(p, 16), used = U32At(p, 32);
    if (header < 40 || header > n || planes != 1 || compression != 0) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    if (width < 1 || width > 256 || doubled < 2 || doubled > 512 || doubled % 2 != 0) {
        return std::nullopt;
    }
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(doubled) / 2;

    std::size_t at = header;
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        const std::size_t colours = used == 0 ? std::size_t{1} << bits : used;
        if (colours > std::size_t{1} << bits || (n - at) / 4 < colours) return std::nullopt;
        for (std::size_t i = 0; i < colours; ++i) palette.push_back(BgrAt(p + at + 4 * i));
        at += 4 * colours;
    } else if (used != 0) {
        if (used > 256 || (n - at) / 4 < used) return std::nullopt;
        at += 4 * used;
    }
    const std::size_t stride = (w * bits + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
    if ((n - at) / h < stride + maskStride) return std::nullopt;
    const std::uint8_t* colours = p + at;
    const std::uint8_t* mask = colours + stride * h;

    user::IconImage image{width, static_cast<int>(h), static_cast<int>(bits), {}};
    bool anyAlpha = false;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = colours + (h - 1 - y) * stride;
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t bit = x * bits;
            std::uint32_t pixel;
            if (bits <= 8) {
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= palette.size()) return std::nullopt;
                pixel = kOpaque | palette[index];
            } else {
                pixel = BgrAt(row + bit / 8);
                if (bits == 32) {
                    pixel |= static_cast<std::uint32_t>(row[bit / 8 + 3]) << 24;
                    anyAlpha = anyAlpha || row[bit / 8 + 3] != 0;
                } else {
                    pixel |= kOpaque;
                }
            }
            image.argb.push_back(pixel);
        }
    }
    if (bits == 32 && anyAlpha) return image;  // its own alpha; the mask is not used
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = mask + (h - 1 - y) * maskStride;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t& pixel = image.argb[y * w + x];
            pixel = BitSet(row, x) ? 0u : (pixel | kOpaque);
        }
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> input(data, data + size);  // exactly as long as the bytes
    const auto image = user::DecodeIconImage(input);
    const auto expected = ReferenceDecode(data, size);

    FUZZ_CHECK(image.has_value() == expected.has_value());
    if (!image) return 0;
    FUZZ_CHECK(image->width == expected->width && image->height == expected->height);
    FUZZ_CHECK(image->bitCount == expected->bitCount);
    FUZZ_CHECK(image->argb.size() == static_cast<std::size_t>(image->width) * image->height);
    FUZZ_CHECK(image->argb == expected->argb);
    return 0;
}
