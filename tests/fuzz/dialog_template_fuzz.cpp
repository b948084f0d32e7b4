// ParseDialogTemplate on any bytes. A template it accepts, written out again field by field
// (with the input's own padding bytes, which are not read), must give back the input's first
// bytes exactly: every field then came from its place, and nothing was skipped or made up.
#include <winuser.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "le_writer.h"
#include "user_resource_formats.h"

namespace {

using fuzz_support::LeWriter;

void WriteItem(LeWriter& w, const user::DialogItemTemplate& item, user::ByteSpan original) {
    w.AlignTo4(original);
    w.U32(item.style);
    w.U32(item.exStyle);
    for (short v : {item.x, item.y, item.cx, item.cy}) w.U16(static_cast<std::uint16_t>(v));
    w.U16(item.id);
    w.NameOrId(item.windowClass);
    w.NameOrId(item.title);
    w.U16(static_cast<std::uint32_t>(item.creationData.size()));
    w.Append(item.creationData);
}

std::vector<unsigned char> Write(const user::DialogTemplate& t, user::ByteSpan original) {
    LeWriter w;
    w.U32(t.style);
    w.U32(t.exStyle);
    w.U16(static_cast<std::uint32_t>(t.items.size()));
    for (short v : {t.x, t.y, t.cx, t.cy}) w.U16(static_cast<std::uint16_t>(v));
    w.NameOrId(t.menu);
    w.NameOrId(t.windowClass);
    w.NameOrId(t.title);
    if (t.hasFont) {
        w.U16(t.pointSize);
        w.String(t.faceName);
    }
    for (const user::DialogItemTemplate& item : t.items) WriteItem(w, item, original);
    return w.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> input(data, data + size);  // exactly as long as the bytes
    const auto t = user::ParseDialogTemplate(input);
    if (!t) return 0;

    FUZZ_CHECK(t->style != 0xFFFF0001u);  // the extended form is refused
    FUZZ_CHECK(t->hasFont == ((t->style & DS_SETFONT) != 0));
    FUZZ_CHECK(t->hasFont || (t->pointSize == 0 && t->faceName.empty()));
    const std::vector<unsigned char> written = Write(*t, input);
    FUZZ_CHECK(written.size() <= size);
    FUZZ_CHECK(std::equal(written.begin(), written.end(), input.begin()));
    return 0;
}
