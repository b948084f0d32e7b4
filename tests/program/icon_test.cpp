// The program's icon group and its nine pictures, as the icon file has them, and decoded.
#include <gtest/gtest.h>

#include <winuser.h>

#include <algorithm>

#include "icon_pictures.h"
#include "resource.h"
#include "resource_bytes.h"
#include "user_resource_formats.h"

namespace {

using test_support::Bytes;
using test_support::I32;
using test_support::U16;
using test_support::U32;
using test_support::U8;

using Picture = test_support::IconPicture;
// The shared table of the nine pictures: size, colours, depth and byte count for each.
constexpr const auto& kPictures = test_support::kIconPictures;
constexpr std::size_t kCount = test_support::kIconPictureCount;
using test_support::IconRowBytes;

Bytes Group() {
    return test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_GROUP_ICON,
                                       MAKEINTRESOURCE(IDR_MAINFRAME));
}

// RT_ICON ids start at 1, so picture i is the image with id i + 1, the id its group entry gives.
Bytes Image(std::size_t i) {
    return test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_ICON,
                                       MAKEINTRESOURCE(static_cast<WORD>(i + 1)));
}

TEST(QuellorIconGroup, ListsTheNinePicturesAsTheIconFileDoes) {
    const Bytes group = Group();
    const Bytes file = test_support::ReadFile(ICON_FILE);
    // A 6-byte header plus one 14-byte entry per picture; 6 + 14 * 9 = 132, so the second assert
    // also pins the count at nine.
    ASSERT_EQ(group.size(), 6 + 14 * kCount);
    ASSERT_EQ(group.size(), 132u);
    EXPECT_EQ(U16(group, 0), 0u);  // reserved
    EXPECT_EQ(U16(group, 2), 1u);  // icons, not cursors
    EXPECT_EQ(U16(group, 4), kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        // Entry i starts 14 bytes further for each picture; picture 2's entry is at 34.
        const std::size_t at = 6 + 14 * i;
        EXPECT_EQ(U8(group, at + 0), kPictures[i].size);  // width
        EXPECT_EQ(U8(group, at + 1), kPictures[i].size);  // height
        EXPECT_EQ(U8(group, at + 2), kPictures[i].colours);
        EXPECT_EQ(U8(group, at + 3), 0u);   // reserved
        EXPECT_EQ(U16(group, at + 4), 1u);  // planes
        EXPECT_EQ(U16(group, at + 6), kPictures[i].bitCount);
        EXPECT_EQ(U32(group, at + 8), kPictures[i].bytes);
        EXPECT_EQ(U16(group, at + 12), i + 1);  // the RT_ICON id
        // The first twelve bytes are the icon file's entry; its image offset became the id.
        const std::size_t fileAt = 6 + 16 * i;
        EXPECT_TRUE(std::equal(group.begin() + at, group.begin() + at + 12, file.begin() + fileAt,
                               file.begin() + fileAt + 12));
    }
    const auto parsed = user::ParseIconGroup(group);
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), kCount);
    // Spot check on picture 7: 32 by 32 at 24 bits, whose 3240 bytes fit the size formula below:
    // 40 header bytes, no palette, and 32 rows of 96 colour bytes plus 4 mask bytes.
    EXPECT_EQ((*parsed)[7].width, 32);
    EXPECT_EQ((*parsed)[7].bitCount, 24);
    EXPECT_EQ((*parsed)[7].bytesInRes, 3240u);
    EXPECT_EQ((*parsed)[7].id, 8);
}

TEST(QuellorIconPictures, AreTheIconFilesImagesWithTheirHeaders) {
    const Bytes file = test_support::ReadFile(ICON_FILE);
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const Picture& p = kPictures[i];
        const Bytes image = Image(i);
        ASSERT_EQ(image.size(), p.bytes);
        EXPECT_EQ(U32(image, 0), 40u);  // BITMAPINFOHEADER
        EXPECT_EQ(I32(image, 4), static_cast<std::int32_t>(p.size));
        // The header's height is twice the picture's, since the image holds the colour rows
        // followed by the AND mask rows.
        EXPECT_EQ(I32(image, 8), static_cast<std::int32_t>(2 * p.size));  // colour + mask
        EXPECT_EQ(U16(image, 12), 1u);
        EXPECT_EQ(U16(image, 14), p.bitCount);
        EXPECT_EQ(U32(image, 16), 0u);  // uncompressed
        EXPECT_EQ(U32(image, 32), 0u);  // the full palette, if any
        // 4 bytes per palette entry and 2^bitCount entries: 64 bytes at 4 bits and 1024 at 8 bits;
        // 24-bit pictures have no palette.
        const std::size_t palette = p.bitCount <= 8 ? 4u << p.bitCount : 0;
        EXPECT_EQ(image.size(),
                  40 + palette + (IconRowBytes(p.size * p.bitCount) + IconRowBytes(p.size)) * p.size);
        // The image offset is the last 4 bytes of the file's 16-byte entry.
        const std::size_t offset = U32(file, 6 + 16 * i + 12);
        // ASSERT first, so the comparison never reads past the end of the file.
        ASSERT_LE(offset + image.size(), file.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin() + offset));
    }
}

// The colour a picture stores for (x, y), counted from the top, read from its raw rows.
std::uint32_t StoredColour(const Bytes& image, const Picture& p, std::size_t x, std::size_t y) {
    const std::size_t paletteAt = 40;
    const std::size_t rows = paletteAt + (p.bitCount <= 8 ? 4u << p.bitCount : 0);
    // Rows are stored bottom up, so row 0 counted from the top is the last stored row.
    const std::size_t row = rows + (p.size - 1 - y) * IconRowBytes(p.size * p.bitCount);
    std::size_t index = 0;
    if (p.bitCount == 24) {
        // A 24-bit pixel is stored as blue, green, red and is rebuilt here as 0xRRGGBB.
        return U8(image, row + 3 * x + 2) << 16 | U8(image, row + 3 * x + 1) << 8 |
               U8(image, row + 3 * x);
    }
    if (p.bitCount == 8) index = U8(image, row + x);
    // Two pixels share a byte, even x in the high nibble: x = 3 is the low nibble of byte 1.
    if (p.bitCount == 4) index = U8(image, row + x / 2) >> (x % 2 ? 0 : 4) & 0xF;
    const std::size_t entry = paletteAt + 4 * index;
    // Palette entries are blue, green, red and a reserved byte, so the same order is rebuilt.
    return U8(image, entry + 2) << 16 | U8(image, entry + 1) << 8 | U8(image, entry);
}

bool MaskBit(const Bytes& image, const Picture& p, std::size_t x, std::size_t y) {
    const std::size_t rows =
        40 + (p.bitCount <= 8 ? 4u << p.bitCount : 0) + IconRowBytes(p.size * p.bitCount) * p.size;
    // The mask follows all the colour rows, one bit per pixel with the most significant bit first:
    // x = 10 is byte 1 shifted right by 5.
    return U8(image, rows + (p.size - 1 - y) * IconRowBytes(p.size) + x / 8) >> (7 - x % 8) & 1;
}

TEST(QuellorIconPictures, DecodeToTheirSizeAndDepthWithTheMaskAsTransparency) {
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const Picture& p = kPictures[i];
        const Bytes image = Image(i);
        const auto decoded = user::DecodeIconImage(image);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, static_cast<int>(p.size));
        EXPECT_EQ(decoded->height, static_cast<int>(p.size));
        EXPECT_EQ(decoded->bitCount, static_cast<int>(p.bitCount));
        ASSERT_EQ(decoded->argb.size(), p.size * p.size);
        std::size_t transparent = 0, wrong = 0;
        for (std::size_t y = 0; y < p.size; ++y) {
            for (std::size_t x = 0; x < p.size; ++x) {
                const std::uint32_t pixel = decoded->argb[y * p.size + x];
                const std::uint32_t expected =
                    MaskBit(image, p, x, y) ? 0u : 0xFF000000u | StoredColour(image, p, x, y);
                transparent += pixel == 0;
                wrong += pixel != expected;
            }
        }
        EXPECT_EQ(wrong, 0u);
        // The rounded square leaves its corners clear and its middle solid.
        EXPECT_GT(transparent, 0u);
        // Fewer than a quarter of the pixels may be clear, so the clear area stays at the corners.
        EXPECT_LT(transparent, p.size * p.size / 4);
        // Index 0 is the top-left pixel, a corner of the rounded square.
        EXPECT_EQ(decoded->argb.front(), 0u);
        EXPECT_EQ(decoded->argb[(p.size / 2) * p.size + p.size / 2] >> 24, 0xFFu);
    }
}

}  // namespace
