// Reading resources in the tests; their fields through le_bytes.h.
#pragma once

#include <winuser.h>

#include <string>

#include "le_bytes.h"
#include "user_resource_formats.h"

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

// A type or name as a string the resource calls take: the name itself, or "#" and the number.
inline std::u16string Spelled(const user::NameOrId& key) {
    if (!key.isId) return key.text;
    std::u16string spelled = u"#";
    for (char c : std::to_string(key.id)) spelled.push_back(static_cast<char16_t>(c));
    return spelled;
}

}  // namespace test_support
