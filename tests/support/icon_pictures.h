// The nine pictures of the application's icon, in the icon file's and the group's order
// (RT_ICON 1 to 9), and the row size of the icon image layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace test_support {

struct IconPicture {
    unsigned size, colours, bitCount;
    std::uint32_t bytes;
};

constexpr IconPicture kIconPictures[] = {
    {48, 16, 4, 1640}, {32, 16, 4, 744},  {16, 16, 4, 296},  {48, 0, 8, 3752}, {32, 0, 8, 2216},
    {16, 0, 8, 1384},  {48, 0, 24, 7336}, {32, 0, 24, 3240}, {16, 0, 24, 872},
};
constexpr std::size_t kIconPictureCount = std::size(kIconPictures);

// Rows are padded to 4 bytes.
constexpr std::size_t IconRowBytes(std::size_t bits) { return (bits + 31) / 32 * 4; }

}  // namespace test_support
