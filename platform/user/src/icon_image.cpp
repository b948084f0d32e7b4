// Icon groups (GRPICONDIR) and icon pictures (an RT_ICON: a device-independent bitmap whose
// height counts the colour rows and the AND mask's rows together).
#include "byte_reader.h"
#include "user_resource_formats.h"

namespace user {

namespace {

// Alpha byte at full strength; it is OR-ed onto every pixel whose source carries no alpha of its
// own.
constexpr std::uint32_t kOpaque = 0xFF000000u;
// The largest picture an icon directory can describe; it also bounds what a header can make us
// allocate.
constexpr std::int32_t kMaxSide = 256;

// Rows are padded to whole 32-bit words. For example, width 10 at 4 bits gives (40 + 31) / 32 * 4
// = 8 bytes, and a 32-pixel mask row gives (32 + 31) / 32 * 4 = 4 bytes.
std::size_t RowBytes(std::size_t width, unsigned bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Packs the colour as 0x00RRGGBB and leaves the alpha byte at zero for the caller to set.
std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r << 16 | g << 8 | b; }

}  // namespace

// Reads a 6-byte header, then count entries of 14 bytes each. It yields nullopt if the header is
// short or wrong, or if the entries cannot all be read, and an empty vector when count is 0.
std::optional<std::vector<IconGroupEntry>> ParseIconGroup(ByteSpan bytes) {
    ByteReader r(bytes);
    WORD reserved = 0, type = 0, count = 0;
    if (!r.U16(reserved) || !r.U16(type) || !r.U16(count)) return std::nullopt;
    if (reserved != 0 || type != 1) return std::nullopt;  // type 2 would be cursors
    // Dividing rather than multiplying cannot overflow. Once every entry is known to fit (count 3
    // needs 42 bytes), the reads in the loop cannot fail, so their results are not checked.
    if (r.Remaining() / 14 < count) return std::nullopt;
    std::vector<IconGroupEntry> entries(count);
    for (IconGroupEntry& e : entries) {
        // The read order follows the stored entry layout: four bytes, two 16-bit words, a 32-bit
        // size and a 16-bit id, which adds up to 14 bytes.
        r.U8(e.width);
        r.U8(e.height);
        r.U8(e.colorCount);
        r.U8(e.reserved);
        r.U16(e.planes);
        r.U16(e.bitCount);
        r.U32(e.bytesInRes);
        r.U16(e.id);
    }
    return entries;
}

// Turns an RT_ICON into top-down ARGB pixels. It reads the 40-byte header, any palette, all colour
// rows and then all mask rows, and fails as a whole on any short or out-of-range data.
std::optional<IconImage> DecodeIconImage(ByteSpan bytes) {
    ByteReader r(bytes);
    DWORD headerSize = 0, compression = 0, sizeImage = 0, colorsUsed = 0, colorsImportant = 0;
    std::int32_t width = 0, doubledHeight = 0, xPerMeter = 0, yPerMeter = 0;
    WORD planes = 0, bitCount = 0;
    if (!r.U32(headerSize) || !r.I32(width) || !r.I32(doubledHeight) || !r.U16(planes) ||
        !r.U16(bitCount) || !r.U32(compression) || !r.U32(sizeImage) || !r.I32(xPerMeter) ||
        !r.I32(yPerMeter) || !r.U32(colorsUsed) || !r.U32(colorsImportant)) {
        return std::nullopt;
    }
    // A later, longer header is fine; a PNG-compressed picture or a shorter header is not.
    if (headerSize < 40 || !r.Skip(headerSize - 40)) return std::nullopt;
    // Compression 0 means plain, uncompressed pixel rows.
    if (planes != 1 || compression != 0) return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        return std::nullopt;
    }
    // Top-down pictures (negative height) do not exist in icon resources.
    if (width <= 0 || width > kMaxSide || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
        doubledHeight / 2 > kMaxSide) {
        return std::nullopt;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(doubledHeight / 2);

    std::vector<std::uint32_t> palette;
    // A colorsUsed of 0 means the full table, so 4 bits gives 16 entries. A count above 1 <<
    // bitCount, or more entries than the bytes left, is rejected.
    if (bitCount <= 8) {
        const std::size_t full = std::size_t{1} << bitCount;
        const std::size_t n = colorsUsed == 0 ? full : colorsUsed;
        if (n > full || r.Remaining() / 4 < n) return std::nullopt;
        palette.resize(n);
        for (std::uint32_t& c : palette) {
            // Entries are stored blue, green, red, then one unused byte.
            BYTE b = 0, g = 0, rd = 0, unused = 0;  // the count was checked above
            r.U8(b);
            r.U8(g);
            r.U8(rd);
            r.U8(unused);
            c = Rgb(rd, g, b);
        }
    } else if (colorsUsed != 0) {
        // A table meant for palette devices; the pixels do not use it.
        if (colorsUsed > 256 || !r.Skip(colorsUsed * 4)) return std::nullopt;
    }

    // For width 32 at 24 bits, the colour stride is 96 bytes and the mask stride is 4.
    const std::size_t colourStride = RowBytes(w, bitCount);
    const std::size_t maskStride = RowBytes(w, 1);
    ByteSpan colourRows, maskRows;
    if (!r.Bytes(colourStride * h, colourRows) || !r.Bytes(maskStride * h, maskRows)) {
        return std::nullopt;
    }

    IconImage image;
    image.width = width;
    image.height = static_cast<int>(h);
    image.bitCount = bitCount;
    image.argb.resize(w * h);
    // Set once any 32-bit pixel has non-zero alpha; it decides below whether the AND mask is
    // applied.
    bool anyAlpha = false;
    for (std::size_t y = 0; y < h; ++y) {
        // Rows are stored bottom-up.
        const unsigned char* row = colourRows.data() + (h - 1 - y) * colourStride;
        std::uint32_t* out = image.argb.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            std::size_t index = 0;
            switch (bitCount) {
                case 1:
                    // The most significant bit is the leftmost pixel. For x = 10 the code reads
                    // byte 1 and shifts it right by 5.
                    index = row[x / 8] >> (7 - x % 8) & 1;
                    break;
                case 4:
                    // The high nibble holds the even-numbered pixel.
                    index = (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2]) & 0xF;
                    break;
                case 8:
                    index = row[x];
                    break;
                case 24:
                    // Stored as blue, green, red, with no alpha, so the pixel is made opaque.
                    out[x] = kOpaque | Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                    continue;
                default:  // 32
                    // The stored fourth byte becomes the alpha as it is.
                    out[x] = static_cast<std::uint32_t>(row[4 * x + 3]) << 24 |
                             Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                    anyAlpha = anyAlpha || row[4 * x + 3] != 0;
                    continue;
            }
            // A single index past the palette fails the whole picture. For example, an 8-bit
            // picture with a 16-entry table fails on any byte of 16 or more.
            if (index >= palette.size()) return std::nullopt;
            out[x] = kOpaque | palette[index];
        }
    }

    // When a 32-bit picture has real alpha, the mask is ignored. If all its alpha bytes are zero,
    // it falls through and the mask alone sets which pixels show.
    if (bitCount == 32 && anyAlpha) return image;
    for (std::size_t y = 0; y < h; ++y) {
        const unsigned char* row = maskRows.data() + (h - 1 - y) * maskStride;
        std::uint32_t* out = image.argb.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            const bool transparent = row[x / 8] >> (7 - x % 8) & 1;
            // A set mask bit makes the pixel fully transparent (all zero); a clear bit forces it
            // opaque.
            out[x] = transparent ? 0u : (out[x] | kOpaque);
        }
    }
    return image;
}

}  // namespace user
