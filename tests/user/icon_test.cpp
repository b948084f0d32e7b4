// LoadIconW over the test icon groups, and the decoding of icon pictures.
#include <gtest/gtest.h>

#include <winuser.h>

#include <atomic>
#include <thread>
#include <vector>

#include "icon_pictures.h"
#include "resource_bytes.h"
#include "user_icons.h"
#include "user_resource_formats.h"
#include "user_resource_modules.h"
#include "user_tests_res.h"

namespace {

using test_support::Bytes;
using test_support::IconRowBytes;

// Returns the undecoded bytes of the RT_ICON resource with this id in the test program's own
// module, which is the form DecodeIconImage takes.
Bytes Picture(WORD id) {
    return test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_ICON, MAKEINTRESOURCE(id));
}

// Which picture a group gives: every picture of the test icons is one colour, with its top
// row's first pixel transparent, so the colour tells them apart.
struct Chosen {
    // Label shown by SCOPED_TRACE when a check fails.
    const char* what;
    // RT_GROUP_ICON id handed to LoadIconW.
    WORD group;
    WORD picture;  // its RT_ICON id, in the order of user_tests.rc
    // Expected width and height of the chosen picture; the checks require it to be square.
    int side;
    int bitCount;
    // 0xRRGGBB of the chosen picture; the second pixel of its top row must come out as this colour
    // with full alpha.
    std::uint32_t colour;
};

// Loads the group twice by id and once by name, and all three must give one handle. It then checks
// the loaded image's size and depth, compares its pixels with a separate decode of the picture the
// group should have chosen, and checks that the first two pixels are transparent and opaque.
void ExpectLoads(const Chosen& c) {
    SCOPED_TRACE(c.what);
    HMODULE module = GetModuleHandleW(nullptr);
    HICON icon = LoadIconW(module, MAKEINTRESOURCE(c.group));
    ASSERT_NE(icon, nullptr);
    // A second load by the same id must hand back the handle of the first load, not a new icon.
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCE(c.group)), icon);
    // The same id in string form, to check that loading by name reaches the same icon.
    const std::u16string byName = test_support::Spelled(user::NameOrId::Id(c.group));
    EXPECT_EQ(LoadIconW(module, byName.c_str()), icon);
    const user::IconImage* image = user::IconImageOf(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, c.side);
    EXPECT_EQ(image->height, c.side);
    EXPECT_EQ(image->bitCount, c.bitCount);
    // The expected pixels come from decoding the RT_ICON resource on its own, apart from the
    // loader's choice.
    const auto expected = user::DecodeIconImage(Picture(c.picture));
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(image->argb, expected->argb);
    // Pixels are stored row after row, top row first, so argb[0] and argb[1] are the first two
    // pixels of the top row; a 32x32 picture gives 1024 entries.
    ASSERT_EQ(image->argb.size(), static_cast<std::size_t>(c.side * c.side));
    EXPECT_EQ(image->argb[0], 0u);
    // Opaque alpha over the picture's colour: for example 0x008080 must read 0xFF008080.
    EXPECT_EQ(image->argb[1], 0xFF000000u | c.colour);
}

// Picture 5 is the middle one of the three, so a loader that takes the first or the last picture
// fails here.
TEST(IconLoading, GivesTheGroupsSharedThirtyTwoPixelPictureAtTheGreatestDepth) {
    // Three 32x32 pictures, at 8, 24 and 4 bits: neither the first nor the last is the one.
    ExpectLoads({"squares", IDI_SQUARES, 5, 32, 24, 0x008080});
}

// Picture 8 is the 24x24 one at only 4 bits, so the size nearer to 32 wins over the 16x16
// picture's greater depth.
TEST(IconLoading, WithoutAThirtyTwoPixelPictureTakesTheNearestSizeBeforeTheDepth) {
    // 24x24 at 4 bits and 16x16 at 24 bits.
    ExpectLoads({"far", IDI_FAR, 8, 24, 4, 0xFF0000});
}

TEST(IconLoading, IsNullForAGroupThatIsNotThere) {
    HMODULE program = GetModuleHandleW(nullptr);
    // The error is cleared first so that the code checked afterwards is the one this call set.
    SetLastError(0);
    EXPECT_EQ(LoadIconW(program, MAKEINTRESOURCE(IDI_FAR + 1)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A picture is not a group.
    EXPECT_EQ(LoadIconW(program, MAKEINTRESOURCE(1)), nullptr);
    SetLastError(0);
    // That module has no icon groups at all, so the error is "type not found" rather than "name
    // not found".
    EXPECT_EQ(LoadIconW(user::ClassLibraryModule(), MAKEINTRESOURCE(IDI_SQUARES)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // No stock icons: a null instance finds nothing.
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCE(IDI_SQUARES)), nullptr);

    // The address of an int, passed as an icon handle: IconImageOf must answer null for a handle
    // it never gave out, as it does for null.
    int notAnIcon = 0;
    EXPECT_EQ(user::IconImageOf(nullptr), nullptr);
    EXPECT_EQ(user::IconImageOf(reinterpret_cast<HICON>(&notAnIcon)), nullptr);
}

// Eight threads wait on a flag and then load the same group together; all of them must get one
// handle.
TEST(IconLoading, ThreadsLoadingAtOnceGetTheSameIcon) {
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::vector<HICON> icons(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            // Each thread writes only its own slot, so the vector needs no lock.
            icons[i] = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCE(IDI_SQUARES));
        });
    }
    // Set only after every thread exists, so that the loads start as close together as the threads
    // allow.
    go = true;
    // Every thread is joined before the slots are read.
    for (std::thread& t : threads) t.join();
    ASSERT_NE(icons[0], nullptr);
    for (HICON icon : icons) EXPECT_EQ(icon, icons[0]);
    EXPECT_NE(user::IconImageOf(icons[0]), nullptr);
}

// A picture of 3 x 2 pixels, so every row has padding, written at `bitCount` bits.
struct Synthetic {
    const char* what;
    WORD bitCount;
    // Written four bytes to an entry, low byte first; it is empty at 24 and 32 bits.
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    // At 1, 4 and 8 bits these are indexes into the palette; at 24 and 32 bits they are the colour
    // itself, written low byte (blue) first.
    std::uint32_t pixels[2][3];          // top row first: palette indexes, or 0xAARRGGBB
    // A set bit makes its pixel transparent, as the expected values show: a top row of 0x80 clears
    // the first pixel of the top row.
    std::uint8_t maskRows[2];            // top row first, leftmost pixel in the top bit
    // Zero is a transparent pixel.
    std::uint32_t expected[2][3];        // 0xAARRGGBB
};

// Writes a 40-byte bitmap header, the palette, then the colour rows, then the mask rows. Both
// kinds of row run bottom row first. The height field is 4, the two colour rows plus the two mask
// rows.
Bytes Encode(const Synthetic& s) {
    Bytes b;
    // Appends v in n little-endian bytes: put(40, 4) gives 28 00 00 00.
    const auto put = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    put(40, 4);
    put(3, 4);
    // Four: two rows of colour and two rows of mask, counted together.
    put(4, 4);
    put(1, 2);
    put(s.bitCount, 2);
    b.resize(b.size() + 4 * 6);                   // uncompressed, and nothing else said
    for (std::uint32_t c : s.palette) put(c, 4);  // B, G, R, 0
    // Byte length of a colour row of three pixels at this depth, as IconRowBytes gives it.
    const std::size_t stride = IconRowBytes(3 * s.bitCount);
    // Bottom row first (y = 1, then 0), so that the decoder has to turn the rows over to give the
    // top row first.
    for (int y = 1; y >= 0; --y) {
        Bytes row(stride);
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t v = s.pixels[y][x];
            switch (s.bitCount) {
                case 1:
                    // Pixel x goes in bit 7 - x of the first byte: the row {1, 0, 1} gives 0xA0.
                    row[0] |= static_cast<unsigned char>(v << (7 - x));
                    break;
                case 4:
                    // An even x goes in the high nibble and an odd x in the low one: {1, 2, 3}
                    // gives 0x12, 0x30.
                    row[x / 2] |= static_cast<unsigned char>(v << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = static_cast<unsigned char>(v);
                    break;
                default:
                    // At 24 and 32 bits each pixel takes bitCount / 8 bytes, low byte first:
                    // 0x112233 becomes 33 22 11, and at 32 bits the alpha byte comes last.
                    for (int k = 0; k < s.bitCount / 8; ++k) {
                        row[x * s.bitCount / 8 + k] = static_cast<unsigned char>(v >> (8 * k));
                    }
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    // Each mask byte is followed by three zero bytes, since put writes it as the low byte of four:
    // 0x80 becomes 80 00 00 00.
    for (int y = 1; y >= 0; --y) put(s.maskRows[y], 4);
    return b;
}

TEST(DecodeIconImage, ReadsEachDepthTopDownThroughItsPaletteAndMask) {
    const std::vector<std::uint32_t> two = {0x000000, 0xFFFFFF};
    const std::vector<std::uint32_t> sixteen = {
        0x000000, 0x102030, 0x405060, 0x708090, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0B0C0};
    // All 256 entries are zero except entries 7, 200 and 255.
    std::vector<std::uint32_t> many(256);
    many[7] = 0x0A0B0C;
    many[200] = 0xC8C8C8;
    many[255] = 0xFF0000;
    // How to read a case: at 4 bits the top row {1, 2, 3} under a mask of 0x40 hides x = 1 and
    // gives {0xFF102030, 0, 0xFF708090}. At 32 bits, a pixel with nonzero alpha makes the alphas
    // rule and the mask count for nothing. With every alpha zero, the mask decides and the shown
    // pixels get 0xFF.
    const Synthetic cases[] = {
        {"1 bit",
         1,
         two,
         {{1, 0, 1}, {0, 1, 1}},
         {0x80, 0x00},
         {{0, 0xFF000000, 0xFFFFFFFF}, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}}},
        {"4 bits",
         4,
         sixteen,
         {{1, 2, 3}, {15, 0, 1}},
         {0x40, 0x00},
         {{0xFF102030, 0, 0xFF708090}, {0xFFA0B0C0, 0xFF000000, 0xFF102030}}},
        {"8 bits",
         8,
         many,
         {{7, 200, 255}, {255, 7, 200}},
         {0x00, 0x20},
         {{0xFF0A0B0C, 0xFFC8C8C8, 0xFFFF0000}, {0xFFFF0000, 0xFF0A0B0C, 0}}},
        {"24 bits",
         24,
         {},
         {{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x000001}},
         {0x40, 0x80},
         {{0xFF112233, 0, 0xFF778899}, {0, 0xFFDDEEFF, 0xFF000001}}},
        {"32 bits with alpha, which overrides the mask",
         32,
         {},
         {{0x80112233, 0xFF445566, 0x00778899}, {0x01AABBCC, 0xFFDDEEFF, 0x00000000}},
         {0xE0, 0xE0},
         {{0x80112233, 0xFF445566, 0x00778899}, {0x01AABBCC, 0xFFDDEEFF, 0x00000000}}},
        {"32 bits without alpha, as 24 bits",
         32,
         {},
         {{0x00112233, 0x00445566, 0x00778899}, {0x00AABBCC, 0x00DDEEFF, 0x00000001}},
         {0x80, 0x20},
         {{0, 0xFF445566, 0xFF778899}, {0xFFAABBCC, 0xFFDDEEFF, 0}}},
    };
    for (const Synthetic& s : cases) {
        SCOPED_TRACE(s.what);
        const auto image = user::DecodeIconImage(Encode(s));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->bitCount, s.bitCount);
        // Three by two pixels.
        ASSERT_EQ(image->argb.size(), 6u);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                // argb is indexed top row first, as y * 3 + x.
                EXPECT_EQ(image->argb[y * 3 + x], s.expected[y][x]) << x << "," << y;
            }
        }
    }
}

}  // namespace
