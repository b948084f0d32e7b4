// res/Quellor.ico is what make_icon writes today, and it is laid out as the resource compiler and
// the shell expect it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "icon_pictures.h"
#include "le_bytes.h"

namespace {

using test_support::Bytes;
using test_support::ReadFile;
using test_support::U16;
using test_support::U32;
using test_support::U8;
using Entry = test_support::IconPicture;
// The table of pictures the icon file is checked against, one entry per image in directory order.
constexpr const auto& kEntries = test_support::kIconPictures;
constexpr std::size_t kCount = test_support::kIconPictureCount;
using test_support::IconRowBytes;
// The first image starts after the 6-byte header and one 16-byte directory entry per image. Three
// images would put it at offset 54.
constexpr std::size_t kFirstImage = 6 + 16 * kCount;

TEST(IconFile, FreshToolOutputMatchesTheCommittedIcon) {
    // The process id in the name keeps runs in parallel from writing over each other's output.
    const std::string out = (std::filesystem::path(::testing::TempDir()) /
                             ("quellor_icon_" + std::to_string(::getpid()) + ".ico"))
                                .string();
    // Both paths are put in single quotes, so a space in either one stays within a single shell
    // argument.
    const std::string command = std::string("'") + MAKE_ICON + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes fresh = ReadFile(out);
    // The temporary file is removed before the comparison, so a failure leaves nothing behind.
    std::filesystem::remove(out);
    const Bytes committed = ReadFile(ICON_FILE);
    ASSERT_FALSE(committed.empty()) << ICON_FILE;
    EXPECT_TRUE(fresh == committed)
        << "make_icon now writes " << fresh.size() << " bytes that differ from " << ICON_FILE
        << " (" << committed.size() << " bytes); run make_icon on it again";
}

// Checks every directory entry and bitmap header against the table, and checks that the images lie
// back to back.
TEST(IconFile, DirectoryAndImageHeadersFollowTheTable) {
    const Bytes ico = ReadFile(ICON_FILE);
    ASSERT_GE(ico.size(), kFirstImage) << ICON_FILE;
    // An ICO header is a reserved word of 0, the type 1 for icons, then the image count.
    EXPECT_EQ(U16(ico, 0), 0u);
    EXPECT_EQ(U16(ico, 2), 1u);
    ASSERT_EQ(U16(ico, 4), kCount);

    std::uint32_t expectedOffset = kFirstImage;
    for (std::size_t i = 0; i < kCount; ++i) {
        const Entry& e = kEntries[i];
        SCOPED_TRACE("image " + std::to_string(i + 1) + ": " + std::to_string(e.size) + "x" +
                     std::to_string(e.size) + " at " + std::to_string(e.bitCount) + " bits");
        const std::size_t dir = 6 + 16 * i;
        // A directory entry holds width, height, colour count, a reserved zero, planes, bit count,
        // byte count and offset.
        EXPECT_EQ(U8(ico, dir), e.size);
        EXPECT_EQ(U8(ico, dir + 1), e.size);
        EXPECT_EQ(U8(ico, dir + 2), e.colours);
        EXPECT_EQ(U8(ico, dir + 3), 0u);
        EXPECT_EQ(U16(ico, dir + 4), 1u);
        EXPECT_EQ(U16(ico, dir + 6), e.bitCount);
        EXPECT_EQ(U32(ico, dir + 8), e.bytes);
        const std::uint32_t at = U32(ico, dir + 12);
        // The images must be contiguous and in table order, so each offset is the running sum of
        // the sizes before it.
        ASSERT_EQ(at, expectedOffset);
        ASSERT_LE(at + e.bytes, ico.size());
        expectedOffset += e.bytes;

        // The byte count in the table must follow from the layout, not just match the file.
        const std::size_t table = e.bitCount == 24 ? 0 : (std::size_t{1} << e.bitCount) * 4;
        // The colour bitmap and the one-bit AND mask each take IconRowBytes of their bit width per
        // row, for e.size rows.
        const std::size_t bitmaps = (IconRowBytes(e.size * e.bitCount) + IconRowBytes(e.size)) * e.size;
        // The 40-byte header, the palette and the two bitmaps. An 8-bit image adds 256 × 4 = 1024
        // palette bytes; a 24-bit one adds none.
        EXPECT_EQ(40 + table + bitmaps, e.bytes);

        EXPECT_EQ(U32(ico, at), 40u);
        EXPECT_EQ(U32(ico, at + 4), e.size);
        // The bitmap header gives twice the height, because the colour bitmap and the AND mask are
        // stacked.
        EXPECT_EQ(U32(ico, at + 8), 2 * e.size);
        EXPECT_EQ(U16(ico, at + 12), 1u);
        EXPECT_EQ(U16(ico, at + 14), e.bitCount);
        // Compression 0 means uncompressed RGB. The size field after it must cover both bitmaps.
        EXPECT_EQ(U32(ico, at + 16), 0u);
        EXPECT_EQ(U32(ico, at + 20), bitmaps);
        // The four fields after the size (resolutions and colour counts) must all be zero.
        for (std::size_t field = at + 24; field < at + 40; field += 4)
            EXPECT_EQ(U32(ico, field), 0u);
        // The fourth byte of each palette entry is reserved and must be zero.
        for (std::size_t quad = at + 40; quad < at + 40 + table; quad += 4)
            EXPECT_EQ(U8(ico, quad + 3), 0u) << "colour table entry " << (quad - at - 40) / 4;
    }
    // Every table entry has been checked, so the file must end where the last image does.
    EXPECT_EQ(ico.size(), expectedOffset) << "nothing may follow the last image";
}

// Corners show the screen through the AND mask and the middle is covered; a transparent pixel's
// colour must be black, or the XOR step would tint the screen behind it.
TEST(IconFile, EveryMaskShowsTheScreenAtTheCornersOnlyThroughBlack) {
    const Bytes ico = ReadFile(ICON_FILE);
    ASSERT_GE(ico.size(), kFirstImage) << ICON_FILE;
    for (std::size_t i = 0; i < kCount; ++i) {
        const Entry& e = kEntries[i];
        SCOPED_TRACE("image " + std::to_string(i + 1));
        // The offset is the last field of this image's directory entry.
        const std::size_t at = U32(ico, 6 + 16 * i + 12);
        ASSERT_LE(at + e.bytes, ico.size());
        const std::size_t table = at + 40;
        const std::size_t colours = table + (e.bitCount == 24 ? 0 : (std::size_t{1} << e.bitCount) * 4);
        const std::size_t colourRow = IconRowBytes(e.size * e.bitCount), maskRow = IconRowBytes(e.size);
        // The AND mask comes straight after the colour rows.
        const std::size_t mask = colours + colourRow * e.size;

        // Rows are stored bottom-up; y here counts from the top.
        const auto transparent = [&](unsigned x, unsigned y) {
            // Mask bits run from the most significant bit down, and a set bit shows the screen.
            // For x = 9 the bit is bit 6 of the row's second byte.
            return ((U8(ico, mask + (e.size - 1 - y) * maskRow + x / 8) >> (7 - x % 8)) & 1) != 0;
        };
        const auto isBlack = [&](unsigned x, unsigned y) {
            const std::size_t row = colours + (e.size - 1 - y) * colourRow;
            std::size_t rgb = row + 3 * x;  // 24 bits: the pixel itself, else its table entry
            if (e.bitCount != 24) {
                const unsigned index =
                    e.bitCount == 8 ? U8(ico, row + x) : (U8(ico, row + x / 2) >> (x % 2 ? 0 : 4)) & 15;
                rgb = table + 4 * index;
            }
            // A palette entry and a 24-bit pixel both hold three colour bytes. Black needs all
            // three to be zero, whatever their order.
            return (U8(ico, rgb) | U8(ico, rgb + 1) | U8(ico, rgb + 2)) == 0;
        };

        // For a 16-pixel image the middle is 8, so (8, 0) and (0, 8) are edge midpoints that must
        // be covered.
        const unsigned last = e.size - 1, mid = e.size / 2;
        EXPECT_TRUE(transparent(0, 0) && transparent(last, 0) && transparent(0, last) &&
                    transparent(last, last));
        EXPECT_FALSE(transparent(mid, mid) || transparent(mid, 0) || transparent(0, mid));
        for (unsigned y = 0; y < e.size; ++y) {
            for (unsigned x = 0; x < e.size; ++x) {
                if (transparent(x, y)) {
                    EXPECT_TRUE(isBlack(x, y)) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
