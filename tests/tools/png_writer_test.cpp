// The PNG writer: its two checksums against published values, and its files read back both by
// the tests' own strict reader and by Qt's PNG decoder, which shares no code with it.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "png_file.h"
#include "png_writer.h"

namespace {

using test_support::Bytes;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct Checksums {
    Bytes input;
    std::uint32_t crc32, adler32;
};

// The values zlib gives; "123456789" is the usual check value of both. The long run of 0xFF
// makes Adler-32's sums wrap past their modulus many times.
const std::vector<Checksums> kChecksums = {
    {Of(""), 0x00000000, 0x00000001},
    {Of("a"), 0xE8B7BE43, 0x00620062},
    {Of("123456789"), 0xCBF43926, 0x091E01DE},
    {Of("The quick brown fox jumps over the lazy dog"), 0x414FA339, 0x5BDC0FDA},
    {Of("IEND"), 0xAE426082, 0x02D70121},  // the CRC every PNG file ends with
    {Bytes(100000, 0xFF), 0x68C6CEC4, 0x149A302C},
};

TEST(PngChecksums, MatchThePublishedValues) {
    for (const Checksums& c : kChecksums) {
        SCOPED_TRACE(std::to_string(c.input.size()) + " bytes");
        EXPECT_EQ(png::Crc32(c.input), c.crc32);
        EXPECT_EQ(png::Adler32(c.input), c.adler32);
    }
}

TEST(PngChecksums, GoOnWhereTheyStopped) {
    for (const Checksums& c : kChecksums) {
        for (std::size_t cut : {std::size_t{0}, c.input.size() / 3, c.input.size()}) {
            SCOPED_TRACE(std::to_string(c.input.size()) + " bytes cut at " + std::to_string(cut));
            const std::span<const unsigned char> all(c.input), head = all.first(cut),
                                                               tail = all.subspan(cut);
            EXPECT_EQ(png::Crc32(tail, png::Crc32(head)), c.crc32);
            EXPECT_EQ(png::Adler32(tail, png::Adler32(head)), c.adler32);
        }
    }
}

struct Picture {
    const char* name;
    int width, height;
    png::Channels channels;
    std::size_t storedBlocks;  // 65535 bytes of filtered rows each, at most
};

// The large one has more rows than one stored block holds (100 rows of 1 + 200 x 4 bytes).
constexpr Picture kPictures[] = {
    {"one pixel", 1, 1, png::Channels::Rgba, 1},
    {"three by two", 3, 2, png::Channels::Rgba, 1},
    {"a tall strip", 1, 40, png::Channels::Rgb, 1},
    {"two blocks", 200, 100, png::Channels::Rgba, 2},
    {"two blocks without alpha", 300, 100, png::Channels::Rgb, 2},
};

// Every channel of every pixel differs from its neighbours', and alpha takes its extremes too,
// so a swapped channel, row or block shows.
std::vector<std::uint32_t> Pixels(const Picture& p) {
    std::vector<std::uint32_t> argb;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t i = static_cast<std::uint32_t>(y * p.width + x);
            const std::uint32_t alpha = i % 5 == 0 ? 0x00 : (i % 5 == 1 ? 0xFF : (i * 37) & 0xFF);
            argb.push_back(alpha << 24 | ((x * 7 + 3) & 0xFF) << 16 | ((y * 11 + 5) & 0xFF) << 8 |
                           ((i * 13) & 0xFF));
        }
    }
    return argb;
}

std::vector<std::uint32_t> Expected(const Picture& p) {
    std::vector<std::uint32_t> argb = Pixels(p);
    if (p.channels == png::Channels::Rgb) {
        for (std::uint32_t& v : argb) v |= 0xFF000000u;
    }
    return argb;
}

TEST(PngWriter, WritesTheHeaderChunksAndPixelsAsGiven) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        const Bytes file = png::Encode(p.width, p.height, Pixels(p), p.channels);
        test_support::Png read;
        ASSERT_EQ(test_support::ReadPng(file, read), "");
        ASSERT_EQ(read.chunks.size(), 3u);
        EXPECT_EQ(read.chunks[1].type, "IDAT");
        EXPECT_EQ(read.width, static_cast<std::uint32_t>(p.width));
        EXPECT_EQ(read.height, static_cast<std::uint32_t>(p.height));
        EXPECT_EQ(read.colourType, p.channels == png::Channels::Rgba ? 6u : 2u);
        EXPECT_EQ(read.storedBlocks, p.storedBlocks);
        EXPECT_TRUE(read.argb == Expected(p));
    }
}

TEST(PngWriter, QtReadsTheSamePixels) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        const Bytes file = png::Encode(p.width, p.height, Pixels(p), p.channels);
        QImage image;
        ASSERT_TRUE(image.loadFromData(file.data(), static_cast<int>(file.size()), "PNG"));
        ASSERT_EQ(image.width(), p.width);
        ASSERT_EQ(image.height(), p.height);
        EXPECT_EQ(image.hasAlphaChannel(), p.channels == png::Channels::Rgba);
        image = image.convertToFormat(QImage::Format_ARGB32);  // straight alpha, as ours
        const std::vector<std::uint32_t> expected = Expected(p);
        int wrong = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (image.pixel(x, y) != expected[y * p.width + x] && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << image.pixel(x, y) << " instead of "
                                  << expected[y * p.width + x];
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngWriter, WritesNothingForSizesThatDoNotFitThePixels) {
    const std::vector<std::uint32_t> four(4, 0xFF102030u);
    struct Case {
        int width, height;
    };
    for (const Case& c :
         {Case{0, 4}, Case{4, 0}, Case{-2, -2}, Case{3, 1}, Case{2, 3}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_TRUE(png::Encode(c.width, c.height, four, png::Channels::Rgba).empty());
    }
    EXPECT_FALSE(png::Encode(2, 2, four, png::Channels::Rgba).empty());
}

}  // namespace
