// The icon group, its pictures, their decoding, and LoadIconW.
#include <gtest/gtest.h>

#include <winuser.h>

#include <atomic>
#include <thread>
#include <vector>

#include "resource.h"
#include "icon_pictures.h"
#include "resource_bytes.h"
#include "user_icons.h"
#include "user_resource_modules.h"
#include "user_resource_formats.h"

namespace {

using test_support::Bytes;
using test_support::I32;
using test_support::U16;
using test_support::U32;
using test_support::U8;

using Picture = test_support::IconPicture;
constexpr const auto& kPictures = test_support::kIconPictures;
constexpr std::size_t kCount = test_support::kIconPictureCount;
using test_support::IconRowBytes;

Bytes Group() {
    return test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_GROUP_ICON,
                                       MAKEINTRESOURCE(IDR_MAINFRAME));
}

Bytes Image(std::size_t i) {
    return test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_ICON,
                                       MAKEINTRESOURCE(static_cast<WORD>(i + 1)));
}

TEST(QuellorIconGroup, ListsTheNinePicturesAsTheIconFileDoes) {
    const Bytes group = Group();
    const Bytes file = test_support::ReadFile(ICON_FILE);
    ASSERT_EQ(group.size(), 6 + 14 * kCount);
    ASSERT_EQ(group.size(), 132u);
    EXPECT_EQ(U16(group, 0), 0u);  // reserved
    EXPECT_EQ(U16(group, 2), 1u);  // icons, not cursors
    EXPECT_EQ(U16(group, 4), kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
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
        EXPECT_EQ(I32(image, 8), static_cast<std::int32_t>(2 * p.size));  // colour + mask
        EXPECT_EQ(U16(image, 12), 1u);
        EXPECT_EQ(U16(image, 14), p.bitCount);
        EXPECT_EQ(U32(image, 16), 0u);  // uncompressed
        EXPECT_EQ(U32(image, 32), 0u);  // the full palette, if any
        const std::size_t palette = p.bitCount <= 8 ? 4u << p.bitCount : 0;
        EXPECT_EQ(image.size(),
                  40 + palette + (IconRowBytes(p.size * p.bitCount) + IconRowBytes(p.size)) * p.size);
        const std::size_t offset = U32(file, 6 + 16 * i + 12);
        ASSERT_LE(offset + image.size(), file.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin() + offset));
    }
}

// The colour a picture stores for (x, y), counted from the top, read from its raw rows.
std::uint32_t StoredColour(const Bytes& image, const Picture& p, std::size_t x, std::size_t y) {
    const std::size_t paletteAt = 40;
    const std::size_t rows = paletteAt + (p.bitCount <= 8 ? 4u << p.bitCount : 0);
    const std::size_t row = rows + (p.size - 1 - y) * IconRowBytes(p.size * p.bitCount);
    std::size_t index = 0;
    if (p.bitCount == 24) {
        return U8(image, row + 3 * x + 2) << 16 | U8(image, row + 3 * x + 1) << 8 |
               U8(image, row + 3 * x);
    }
    if (p.bitCount == 8) index = U8(image, row + x);
    if (p.bitCount == 4) index = U8(image, row + x / 2) >> (x % 2 ? 0 : 4) & 0xF;
    const std::size_t entry = paletteAt + 4 * index;
    return U8(image, entry + 2) << 16 | U8(image, entry + 1) << 8 | U8(image, entry);
}

bool MaskBit(const Bytes& image, const Picture& p, std::size_t x, std::size_t y) {
    const std::size_t rows =
        40 + (p.bitCount <= 8 ? 4u << p.bitCount : 0) + IconRowBytes(p.size * p.bitCount) * p.size;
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
        EXPECT_LT(transparent, p.size * p.size / 4);
        EXPECT_EQ(decoded->argb.front(), 0u);
        EXPECT_EQ(decoded->argb[(p.size / 2) * p.size + p.size / 2] >> 24, 0xFFu);
    }
}

TEST(IconLoading, GivesTheGroupsSharedThirtyTwoPixelPictureAtTheGreatestDepth) {
    HMODULE program = GetModuleHandleW(nullptr);
    HICON icon = LoadIconW(program, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(program, MAKEINTRESOURCE(IDR_MAINFRAME)), icon);
    EXPECT_EQ(LoadIconW(program, u"#128"), icon);
    const user::IconImage* image = user::IconImageOf(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    EXPECT_EQ(image->bitCount, 24);
    const auto expected = user::DecodeIconImage(Image(7));
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(image->argb, expected->argb);
}

TEST(IconLoading, IsNullForAGroupThatIsNotThere) {
    HMODULE program = GetModuleHandleW(nullptr);
    SetLastError(0);
    EXPECT_EQ(LoadIconW(program, MAKEINTRESOURCE(IDR_MAINFRAME + 1)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A picture is not a group.
    EXPECT_EQ(LoadIconW(program, MAKEINTRESOURCE(1)), nullptr);
    SetLastError(0);
    EXPECT_EQ(LoadIconW(user::ClassLibraryModule(), MAKEINTRESOURCE(IDR_MAINFRAME)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // No stock icons: a null instance finds nothing.
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)), nullptr);

    int notAnIcon = 0;
    EXPECT_EQ(user::IconImageOf(nullptr), nullptr);
    EXPECT_EQ(user::IconImageOf(reinterpret_cast<HICON>(&notAnIcon)), nullptr);
}

TEST(IconLoading, ThreadsLoadingAtOnceGetTheSameIcon) {
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::vector<HICON> icons(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            icons[i] = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCE(IDR_MAINFRAME));
        });
    }
    go = true;
    for (std::thread& t : threads) t.join();
    ASSERT_NE(icons[0], nullptr);
    for (HICON icon : icons) EXPECT_EQ(icon, icons[0]);
    EXPECT_NE(user::IconImageOf(icons[0]), nullptr);
}

// A picture of 3 x 2 pixels, so every row has padding, written at `bitCount` bits.
struct Synthetic {
    const char* what;
    WORD bitCount;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::uint32_t pixels[2][3];          // top row first: palette indexes, or 0xAARRGGBB
    std::uint8_t maskRows[2];            // top row first, leftmost pixel in the top bit
    std::uint32_t expected[2][3];        // 0xAARRGGBB
};

Bytes Encode(const Synthetic& s) {
    Bytes b;
    const auto put = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    put(40, 4);
    put(3, 4);
    put(4, 4);
    put(1, 2);
    put(s.bitCount, 2);
    b.resize(b.size() + 4 * 6);                   // uncompressed, and nothing else said
    for (std::uint32_t c : s.palette) put(c, 4);  // B, G, R, 0
    const std::size_t stride = IconRowBytes(3 * s.bitCount);
    for (int y = 1; y >= 0; --y) {
        Bytes row(stride);
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t v = s.pixels[y][x];
            switch (s.bitCount) {
                case 1:
                    row[0] |= static_cast<unsigned char>(v << (7 - x));
                    break;
                case 4:
                    row[x / 2] |= static_cast<unsigned char>(v << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = static_cast<unsigned char>(v);
                    break;
                default:
                    for (int k = 0; k < s.bitCount / 8; ++k) {
                        row[x * s.bitCount / 8 + k] = static_cast<unsigned char>(v >> (8 * k));
                    }
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    for (int y = 1; y >= 0; --y) put(s.maskRows[y], 4);
    return b;
}

TEST(DecodeIconImage, ReadsEachDepthTopDownThroughItsPaletteAndMask) {
    const std::vector<std::uint32_t> two = {0x000000, 0xFFFFFF};
    const std::vector<std::uint32_t> sixteen = {
        0x000000, 0x102030, 0x405060, 0x708090, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0B0C0};
    std::vector<std::uint32_t> many(256);
    many[7] = 0x0A0B0C;
    many[200] = 0xC8C8C8;
    many[255] = 0xFF0000;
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
        ASSERT_EQ(image->argb.size(), 6u);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(image->argb[y * 3 + x], s.expected[y][x]) << x << "," << y;
            }
        }
    }
}

}  // namespace
