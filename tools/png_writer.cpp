// The PNG layout: the signature, then chunks of length, type, data and a CRC of type and data.
// The image data is a zlib stream of the filtered rows (filter 0, none, on every row) in stored
// deflate blocks of at most 65535 bytes each.
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace png {

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr std::size_t kMaxStoredBlock = 65535;

void PutBigEndian32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char (&type)[5],
              std::span<const unsigned char> data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, Crc32(std::span(out).subspan(typeAt)));
}

// A zlib stream (deflate, 32 KiB window, no dictionary) holding `raw` in stored blocks.
std::vector<unsigned char> StoredZlib(std::span<const unsigned char> raw) {
    std::vector<unsigned char> z{0x78, 0x01};  // a multiple of 31, as the header must be
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(kMaxStoredBlock, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, then BTYPE 00; the block is byte-aligned after it
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    PutBigEndian32(z, Adler32(raw));
    return z;
}

}  // namespace

std::uint32_t Crc32(std::span<const unsigned char> bytes, std::uint32_t crc) {
    std::uint32_t c = ~crc;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::uint32_t Adler32(std::span<const unsigned char> bytes, std::uint32_t adler) {
    constexpr std::uint32_t kMod = 65521;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (unsigned char byte : bytes) {
        a = (a + byte) % kMod;
        b = (b + a) % kMod;
    }
    return b << 16 | a;
}

std::vector<unsigned char> Encode(int width, int height, std::span<const std::uint32_t> argb,
                                  Channels channels) {
    if (width <= 0 || height <= 0) return {};
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    if (argb.size() != w * h) return {};
    const bool alpha = channels == Channels::Rgba;

    std::vector<unsigned char> raw;
    raw.reserve(h * (1 + w * (alpha ? 4 : 3)));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);  // filter: none
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t p = argb[y * w + x];
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
            if (alpha) raw.push_back(static_cast<unsigned char>(p >> 24));
        }
    }

    std::vector<unsigned char> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    header.push_back(8);              // bits per sample
    header.push_back(alpha ? 6 : 2);  // colour type: RGBA or RGB
    header.push_back(0);              // compression: deflate
    header.push_back(0);              // filter method: the five adaptive filters
    header.push_back(0);              // not interlaced

    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});
    return file;
}

bool WriteFile(const std::string& path, std::span<const unsigned char> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace png
