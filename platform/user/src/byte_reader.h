// A cursor over untrusted little-endian bytes: every read checks that it fits, and a failed
// read leaves the cursor where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "user_resource_formats.h"

namespace user {

class ByteReader {
public:
    explicit ByteReader(ByteSpan bytes, std::size_t pos = 0) : bytes_(bytes), pos_(pos) {}

    std::size_t Pos() const { return pos_; }
    std::size_t Remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }

    bool U8(BYTE& out) {
        if (Remaining() < 1) return false;
        out = bytes_[pos_++];
        return true;
    }
    bool U16(WORD& out) {
        if (Remaining() < 2) return false;
        out = static_cast<WORD>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool U32(DWORD& out) {
        if (Remaining() < 4) return false;
        out = static_cast<DWORD>(bytes_[pos_]) | static_cast<DWORD>(bytes_[pos_ + 1]) << 8 |
              static_cast<DWORD>(bytes_[pos_ + 2]) << 16 |
              static_cast<DWORD>(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool I16(short& out) {
        WORD w;
        if (!U16(w)) return false;
        out = static_cast<short>(w);
        return true;
    }
    bool I32(std::int32_t& out) {
        DWORD d;
        if (!U32(d)) return false;
        out = static_cast<std::int32_t>(d);
        return true;
    }
    bool Skip(std::size_t n) {
        if (Remaining() < n) return false;
        pos_ += n;
        return true;
    }
    bool Bytes(std::size_t n, ByteSpan& out) {
        if (Remaining() < n) return false;
        out = bytes_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    // Moves to the next multiple of four from the start of the span, which may be the end.
    bool AlignTo4() { return Skip((4 - pos_ % 4) % 4); }

    // UTF-16 up to and without its NUL, which must be there.
    bool String(std::u16string& out) {
        const std::size_t start = pos_;
        std::u16string text;
        for (WORD unit;;) {
            if (!U16(unit)) {
                pos_ = start;
                return false;
            }
            if (unit == 0) break;
            text.push_back(static_cast<char16_t>(unit));
        }
        out = std::move(text);
        return true;
    }

    // sz_Or_Ord: 0xFFFF and a number, or a NUL-terminated string (a lone NUL being empty).
    bool NameOrNumber(NameOrId& out) {
        const std::size_t start = pos_;
        WORD first;
        if (!U16(first)) return false;
        if (first == 0xFFFF) {
            WORD id;
            if (!U16(id)) {
                pos_ = start;
                return false;
            }
            out = NameOrId::Id(id);
            return true;
        }
        pos_ = start;
        std::u16string text;
        if (!String(text)) return false;
        out = NameOrId::Text(std::move(text));
        return true;
    }

private:
    ByteSpan bytes_;
    std::size_t pos_;
};

}  // namespace user
