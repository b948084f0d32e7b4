// The standard dialog template (DLGTEMPLATE):
//   DWORD style, DWORD exStyle, WORD cdit, short x, y, cx, cy,
//   sz_Or_Ord menu, sz_Or_Ord class, sz_Or_Ord title,
//   and with DS_SETFONT: WORD point size, face name;
// then cdit controls, each starting on a DWORD boundary (DLGITEMTEMPLATE):
//   DWORD style, DWORD exStyle, short x, y, cx, cy, WORD id,
//   sz_Or_Ord class, sz_Or_Ord title, WORD creation-data size, that many bytes.
#include <algorithm>

#include "byte_reader.h"
#include "user_resource_formats.h"
#include "winuser.h"

namespace user {

namespace {

bool ReadItem(ByteReader& r, DialogItemTemplate& item) {
    if (!r.AlignTo4()) return false;
    if (!r.U32(item.style) || !r.U32(item.exStyle) || !r.I16(item.x) || !r.I16(item.y) ||
        !r.I16(item.cx) || !r.I16(item.cy) || !r.U16(item.id)) {
        return false;
    }
    if (!r.NameOrNumber(item.windowClass) || !r.NameOrNumber(item.title)) return false;
    // The size counts the bytes after it, as rc writes it and the dialog manager reads it.
    WORD extra = 0;
    ByteSpan data;
    if (!r.U16(extra) || !r.Bytes(extra, data)) return false;
    item.creationData.assign(data.begin(), data.end());
    return true;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(ByteSpan bytes) {
    ByteReader r(bytes);
    DialogTemplate t;
    WORD count = 0;
    if (!r.U32(t.style) || !r.U32(t.exStyle)) return std::nullopt;
    // An extended template opens with version 1 and signature 0xFFFF where the style would be.
    if (t.style == 0xFFFF0001u) return std::nullopt;
    if (!r.U16(count) || !r.I16(t.x) || !r.I16(t.y) || !r.I16(t.cx) || !r.I16(t.cy)) {
        return std::nullopt;
    }
    if (!r.NameOrNumber(t.menu) || !r.NameOrNumber(t.windowClass) || !r.NameOrNumber(t.title)) {
        return std::nullopt;
    }
    t.hasFont = (t.style & DS_SETFONT) != 0;
    if (t.hasFont && (!r.U16(t.pointSize) || !r.String(t.faceName))) return std::nullopt;
    // Each control takes at least 24 bytes, so `count` cannot make us reserve much.
    t.items.reserve(std::min<std::size_t>(count, r.Remaining() / 24));
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!ReadItem(r, item)) return std::nullopt;
        t.items.push_back(std::move(item));
    }
    return t;
}

}  // namespace user
