// The resource formats as plain data, and their parsers.
//
// Every parser reads bytes that came from outside the program (a compiled resource file and
// what is inside it), so each one checks every count, length and offset against the span it
// was given, and returns nothing on malformed input rather than reading past the end. They
// keep no state, which also lets a fuzzer call them directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "windef.h"

namespace user {

using ByteSpan = std::span<const unsigned char>;

// A resource type or name, or a class or text in a dialog template: a number or a string.
// A string that is absent (a lone 0x0000 in a template) is an empty string.
struct NameOrId {
    bool isId = false;
    WORD id = 0;
    std::u16string text;

    static NameOrId Id(WORD value) { return {true, value, {}}; }
    static NameOrId Text(std::u16string value) { return {false, 0, std::move(value)}; }
    bool operator==(const NameOrId&) const = default;
};

// One resource of a compiled resource (.res) file; `data` points into the parsed bytes.
struct ResourceEntry {
    NameOrId type;
    NameOrId name;
    WORD language = 0;
    WORD memoryFlags = 0;
    DWORD dataVersion = 0;
    DWORD version = 0;
    DWORD characteristics = 0;
    ByteSpan data;
};

// The resources of a .res file in file order, without the empty entry that opens every such
// file; nothing when the bytes are not a well-formed .res file.
std::optional<std::vector<ResourceEntry>> ParseResourceFile(ByteSpan bytes);

// A control of a dialog template (DLGITEMTEMPLATE and what follows it).
struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    NameOrId windowClass;  // an atom (0x0080 button, 0x0081 edit, ...) or a class name
    NameOrId title;
    std::vector<unsigned char> creationData;
};

// A dialog template in the standard form (DLGTEMPLATE), not the extended one.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu;
    NameOrId windowClass;
    NameOrId title;
    bool hasFont = false;  // DS_SETFONT: the two fields below are present
    WORD pointSize = 0;
    std::u16string faceName;
    std::vector<DialogItemTemplate> items;
};

// Nothing for an extended template, or when a field or a control runs past the end.
std::optional<DialogTemplate> ParseDialogTemplate(ByteSpan bytes);

// One entry of an icon group (RT_GROUP_ICON): the picture's size and depth and the RT_ICON id.
struct IconGroupEntry {
    BYTE width = 0;  // 0 stands for 256
    BYTE height = 0;
    BYTE colorCount = 0;
    BYTE reserved = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD bytesInRes = 0;
    WORD id = 0;
};

// Nothing unless reserved is 0, type is 1 (icons) and every announced entry is there.
std::optional<std::vector<IconGroupEntry>> ParseIconGroup(ByteSpan bytes);

// A decoded icon picture: rows top-down, each pixel 0xAARRGGBB with straight alpha.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;  // the depth the picture was stored at
    std::vector<std::uint32_t> argb;
};

// Decodes one RT_ICON image: a BITMAPINFOHEADER whose height counts both masks, the palette
// for 1, 4 and 8 bits, the bottom-up colour rows and then the 1-bit AND mask, whose set bits
// become transparent pixels. 24-bit pixels are BGR; 32-bit ones carry their own alpha, and the
// mask applies only when that alpha is zero throughout.
std::optional<IconImage> DecodeIconImage(ByteSpan bytes);

// String `index` of an RT_STRING block (sixteen strings, each a WORD length and that many
// UTF-16 units, no NUL): its units within `block`, empty for an absent string; nothing when
// the block ends before that string is whole.
std::optional<ByteSpan> StringInBlock(ByteSpan block, unsigned index);

}  // namespace user
