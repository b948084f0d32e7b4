// Reading resources in the tests; their fields through le_bytes.h.
#pragma once

#include <winuser.h>

#include "le_bytes.h"

namespace test_support {

// A copy of the French resource `type`/`name` of `module`, through the resource calls; empty
// when any of them fails.
inline Bytes ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language = 0x040C) {
    HRSRC found = FindResourceExW(module, type, name, language);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
    const DWORD size = SizeofResource(module, found);
    if (data == nullptr || size == 0) return {};
    return Bytes(data, data + size);
}

}  // namespace test_support
