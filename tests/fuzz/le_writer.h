// Writes the resource formats back, for the round trips that check what a parser returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "user_resource_formats.h"

namespace fuzz_support {

class LeWriter {
public:
    void U8(std::uint32_t v) { bytes_.push_back(static_cast<unsigned char>(v)); }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Append(user::ByteSpan data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // UTF-16 and its NUL.
    void String(const std::u16string& text) {
        for (char16_t c : text) U16(c);
        U16(0);
    }
    void NameOrId(const user::NameOrId& v) {
        if (v.isId) {
            U16(0xFFFF);
            U16(v.id);
        } else {
            String(v.text);
        }
    }
    // Pads to a multiple of four with the bytes `original` has at those places (padding is
    // not checked by the parsers), or zeros past its end.
    void AlignTo4(user::ByteSpan original = {}) {
        while (bytes_.size() % 4 != 0) {
            U8(bytes_.size() < original.size() ? original[bytes_.size()] : 0);
        }
    }
    std::size_t Size() const { return bytes_.size(); }
    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    std::vector<unsigned char>& Bytes() { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace fuzz_support
