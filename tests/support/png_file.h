// Reading the PNG files that the project's writer makes, checking each part on the way: the
// signature, every chunk's CRC, the header, and the zlib stream of stored deflate blocks with
// its Adler-32. A compressed block is reported, not decoded: the writer makes none.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "le_bytes.h"
#include "png_writer.h"

namespace test_support {

// One chunk as read: its four-letter type and its data, without the length and CRC fields around
// them.
struct PngChunk {
    std::string type;
    Bytes data;
};

// What ReadPng fills in. The header fields are copied only once every chunk has passed its CRC and
// IHDR and IEND sit first and last. argb is filled only when the whole image data checks out.
struct Png {
    std::vector<PngChunk> chunks;  // in file order
    std::uint32_t width = 0, height = 0;
    unsigned bitDepth = 0, colourType = 0, compression = 0, filter = 0, interlace = 0;
    // The count of stored deflate blocks the image data came in. The writer tests compare it with
    // the number of 65535-byte blocks they expect.
    std::size_t storedBlocks = 0;
    std::vector<std::uint32_t> argb;  // rows top-down, 0xAARRGGBB; opaque for colour type 2
};

// Reads four bytes, most significant first, as PNG and zlib store them. It goes through Bytes::at,
// so a read past the end throws std::out_of_range rather than reading stray memory.
inline std::uint32_t BigEndian32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 |
           b.at(at + 3);
}

// An empty string when `file` reads in full, else what is wrong with it.
inline std::string ReadPng(const Bytes& file, Png& png) {
    // The eight-byte PNG signature. It must be the start of the file, compared byte for byte.
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature.begin(), signature.end(), file.begin())) {
        return "no PNG signature";
    }
    // Chunks start straight after the signature. Each one is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC.
    std::size_t at = 8;
    while (at < file.size()) {
        // Twelve bytes are the least a chunk can take: length, type and CRC with no data.
        if (file.size() - at < 12) return "a chunk is cut short at " + std::to_string(at);
        const std::uint32_t length = BigEndian32(file, at);
        // The limit is written as a subtraction from a size already known to be at least 12, so a
        // huge length cannot wrap the sum round.
        if (length > file.size() - at - 12)
            return "a chunk runs past the end at " + std::to_string(at);
        // The CRC covers the type and the data but not the length, so this span is what it is
        // checked against.
        const auto typeAndData = std::span(file).subspan(at + 4, 4 + length);
        PngChunk chunk{std::string(typeAndData.begin(), typeAndData.begin() + 4),
                       Bytes(typeAndData.begin() + 4, typeAndData.end())};
        if (BigEndian32(file, at + 8 + length) != png::Crc32(typeAndData)) {
            return "bad CRC on chunk " + chunk.type;
        }
        png.chunks.push_back(std::move(chunk));
        // Moves past the length, type and CRC (12 bytes) and the data. A chunk of 5 data bytes at
        // offset 8 puts the next one at 25.
        at += 12 + length;
    }
    // IHDR must come first and hold exactly 13 bytes: width, height and five one-byte fields.
    if (png.chunks.empty() || png.chunks.front().type != "IHDR" ||
        png.chunks.front().data.size() != 13) {
        return "the first chunk is not a header";
    }
    if (png.chunks.back().type != "IEND" || !png.chunks.back().data.empty()) {
        return "the last chunk is not IEND";
    }

    const Bytes& h = png.chunks.front().data;
    png.width = BigEndian32(h, 0);
    png.height = BigEndian32(h, 4);
    png.bitDepth = h[8];
    png.colourType = h[9];
    png.compression = h[10];
    png.filter = h[11];
    png.interlace = h[12];
    // A zero side is rejected. The 4096 limit keeps the pixel vector the reader builds small.
    if (png.width == 0 || png.height == 0 || png.width > 4096 || png.height > 4096)
        return "bad size";
    // Only 8-bit truecolour (type 2) and truecolour with alpha (type 6) are taken, with no
    // interlacing and the one defined compression and filter method.
    if (png.bitDepth != 8 || (png.colourType != 2 && png.colourType != 6) || png.compression != 0 ||
        png.filter != 0 || png.interlace != 0) {
        return "a header this reader does not take";
    }

    // The IDAT chunks are joined in file order into one zlib stream, since a stream may be split
    // across chunks anywhere.
    Bytes z;
    for (const PngChunk& c : png.chunks) {
        if (c.type == "IDAT") z.insert(z.end(), c.data.begin(), c.data.end());
    }
    // Six bytes are the two-byte zlib header and the four-byte Adler-32, the least any stream can
    // have.
    if (z.size() < 6) return "no image data";
    // The low nibble of the first byte must be 8 (deflate). The two header bytes read as a
    // big-endian number must be a multiple of 31. The preset-dictionary bit must be clear.
    if ((z[0] & 0x0F) != 8 || (z[0] * 256 + z[1]) % 31 != 0 || (z[1] & 0x20) != 0) {
        return "not a zlib stream of deflate data";
    }
    Bytes raw;
    // Skips the two-byte zlib header. Deflate blocks follow until one has its final bit set.
    std::size_t p = 2;
    for (bool last = false; !last;) {
        if (z.size() - p < 5) return "a deflate block is cut short";
        // Bit 0 of a block's first byte marks the final block. The loop stops after that block.
        last = z[p] & 1;
        // Bits 1 and 2 give the block type. Only 0, stored, is read here.
        if ((z[p] >> 1 & 3) != 0) return "a compressed deflate block";
        // LEN and NLEN are little-endian, unlike the rest of PNG. A block of 5 bytes has LEN
        // 0x0005 and NLEN 0xFFFA.
        const unsigned len = z[p + 1] | z[p + 2] << 8, nlen = z[p + 3] | z[p + 4] << 8;
        if ((len ^ 0xFFFFu) != nlen) return "a stored block's NLEN is not its LEN inverted";
        p += 5;
        // The five header bytes were checked above, so this subtraction cannot wrap.
        if (z.size() - p < len) return "a stored block runs past the end";
        raw.insert(raw.end(), z.begin() + p, z.begin() + p + len);
        p += len;
        ++png.storedBlocks;
    }
    // After the final block exactly the four Adler-32 bytes must remain, no more and no fewer.
    if (z.size() - p != 4) return "the zlib stream does not end in its Adler-32";
    // The Adler-32 is taken over the decompressed bytes and stored big-endian.
    if (BigEndian32(z, p) != png::Adler32(raw)) return "bad Adler-32";

    const std::size_t channels = png.colourType == 6 ? 4 : 3;
    const std::size_t stride = 1 + png.width * channels;
    // Each row is one filter byte and then the pixels. Three RGBA pixels wide gives a stride of 1
    // + 3 × 4 = 13, so two rows need exactly 26 bytes.
    if (raw.size() != stride * png.height) return "the pixels do not fill the picture";
    for (std::size_t y = 0; y < png.height; ++y) {
        const unsigned char* row = raw.data() + y * stride;
        // Only filter type 0 (none) is read, so each pixel's bytes can be taken as they stand.
        if (row[0] != 0)
            return "row " + std::to_string(y) + " has filter " + std::to_string(row[0]);
        for (std::size_t x = 0; x < png.width; ++x) {
            const unsigned char* s = row + 1 + x * channels;
            const std::uint32_t alpha = channels == 4 ? s[3] : 0xFF;
            // The bytes come red, green, blue and then alpha. RGB pixels get alpha 0xFF.
            png.argb.push_back(alpha << 24 | s[0] << 16 | s[1] << 8 | s[2]);
        }
    }
    return {};
}

}  // namespace test_support
