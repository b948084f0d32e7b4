// PNG files without compression: the image data sits in stored deflate blocks, which every PNG
// reader accepts, so writing one needs no compression library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace png {

// CRC-32 as PNG and zlib use it; pass an earlier result as `crc` to go on where it stopped.
std::uint32_t Crc32(std::span<const unsigned char> bytes, std::uint32_t crc = 0);

// zlib's Adler-32 checksum; pass an earlier result as `adler` to go on where it stopped.
std::uint32_t Adler32(std::span<const unsigned char> bytes, std::uint32_t adler = 1);

enum class Channels { Rgb, Rgba };

// A whole PNG file of 8-bit samples: colour type 2 (Rgb, which drops the alpha) or 6 (Rgba).
// `argb` holds width x height pixels, rows top-down, each 0xAARRGGBB with straight alpha.
// Empty when the sizes are not positive or do not match the pixels.
std::vector<unsigned char> Encode(int width, int height, std::span<const std::uint32_t> argb,
                                  Channels channels);

// False when the file cannot be written in full.
bool WriteFile(const std::string& path, std::span<const unsigned char> bytes);

}  // namespace png
