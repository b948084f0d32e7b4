// The string blocks (RT_STRING) and LoadStringW over them: block n holds strings (n - 1) * 16 .. n * 16 - 1, each a
// WORD length and that many UTF-16 units, with no NUL; an absent string has length 0.
#include <algorithm>

#include "byte_reader.h"
#include "user_resource_modules.h"

namespace user {

std::optional<ByteSpan> StringInBlock(ByteSpan block, unsigned index) {
    ByteReader r(block);
    for (unsigned i = 0;; ++i) {
        WORD length = 0;
        ByteSpan units;
        if (!r.U16(length) || !r.Bytes(std::size_t{length} * 2, units)) return std::nullopt;
        if (i == index) return units;
    }
}

}  // namespace user

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    // The device's form with cchBufferMax 0, which hands out a pointer into the resource, is
    // not offered: our resource bytes are not WCHAR objects.
    if (lpBuffer == nullptr || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = 0;
    if (uID > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    HRSRC block = FindResourceW(hInstance, MAKEINTRESOURCE((uID >> 4) + 1), RT_STRING);
    const user::ResourceEntry* e = user::ResourceOf(hInstance, block);
    if (e == nullptr) return 0;  // FindResourceW said why
    const std::optional<user::ByteSpan> found = user::StringInBlock(e->data, uID & 15);
    if (!found || found->empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const user::ByteSpan units = *found;
    const int length = static_cast<int>(units.size() / 2);
    const int copied = std::min(length, cchBufferMax - 1);
    for (int i = 0; i < copied; ++i) {
        lpBuffer[i] = static_cast<WCHAR>(units[2 * i] | units[2 * i + 1] << 8);
    }
    lpBuffer[copied] = 0;
    return copied;
}
