// Little-endian fields read straight from the input, for the targets' own reference readers.
// The caller checks that they fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz_support {

inline std::uint32_t U16At(const std::uint8_t* p, std::size_t at) {
    return p[at] | static_cast<std::uint32_t>(p[at + 1]) << 8;
}
inline std::uint32_t U32At(const std::uint8_t* p, std::size_t at) {
    return U16At(p, at) | U16At(p, at + 2) << 16;
}
inline std::int32_t I32At(const std::uint8_t* p, std::size_t at) {
    return static_cast<std::int32_t>(U32At(p, at));
}

}  // namespace fuzz_support
