// ParseResourceFile on any bytes. What it accepts must be the input entry by entry: each
// header, written out again from the entry's fields (with the input's own padding bytes, which
// are not read), must open the input's header at that place; each entry's data must be the
// DataSize bytes after its header; nothing may be left unread but the last entry's padding.
// And the entries, written out in rc's own layout, must parse back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "le_fields.h"
#include "le_writer.h"
#include "user_resource_formats.h"

namespace {

using fuzz_support::LeWriter;
using user::ByteSpan;
using user::NameOrId;
using user::ResourceEntry;

// The header of `e` as rc writes it, saying `headerSize`; padding comes from `original`.
std::vector<unsigned char> Header(const ResourceEntry& e, std::size_t headerSize,
                                  ByteSpan original) {
    LeWriter w;
    w.U32(static_cast<std::uint32_t>(e.data.size()));
    w.U32(static_cast<std::uint32_t>(headerSize));
    w.NameOrId(e.type);
    w.NameOrId(e.name);
    w.AlignTo4(original);
    w.U32(e.dataVersion);
    w.U16(e.memoryFlags);
    w.U16(e.language);
    w.U32(e.version);
    w.U32(e.characteristics);
    return w.Bytes();
}

std::size_t ShortestHeader(const ResourceEntry& e) {
    return Header(e, 0, {}).size();
}

void WriteEntry(LeWriter& w, const ResourceEntry& e) {
    w.Append(Header(e, ShortestHeader(e), {}));
    w.Append(e.data);
    w.AlignTo4();
}

bool SameEntry(const ResourceEntry& a, const ResourceEntry& b) {
    return a.type == b.type && a.name == b.name && a.language == b.language &&
           a.memoryFlags == b.memoryFlags && a.dataVersion == b.dataVersion &&
           a.version == b.version && a.characteristics == b.characteristics &&
           std::equal(a.data.begin(), a.data.end(), b.data.begin(), b.data.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> input(data, data + size);  // exactly as long as the bytes
    const ByteSpan bytes(input);
    const auto entries = user::ParseResourceFile(bytes);
    if (!entries) return 0;

    // The opening entry: an empty resource of type 0 and name 0, in a 32-byte header.
    const ResourceEntry opening{NameOrId::Id(0), NameOrId::Id(0), 0, 0, 0, 0, 0, {}};
    FUZZ_CHECK(size >= 32);
    const std::vector<unsigned char> openingHeader = Header(opening, 32, {});
    // Its header's last 16 bytes (versions, flags, language) are not looked at.
    FUZZ_CHECK(std::equal(openingHeader.begin(), openingHeader.begin() + 16, data));

    std::size_t start = 32;  // where the next entry's header begins
    for (const ResourceEntry& e : *entries) {
        FUZZ_CHECK(start <= size && size - start >= 8);
        const std::size_t headerSize = fuzz_support::U32At(data, start + 4);
        FUZZ_CHECK(headerSize % 4 == 0 && headerSize <= size - start);
        const ByteSpan header = bytes.subspan(start, headerSize);
        const std::vector<unsigned char> written = Header(e, headerSize, header);
        FUZZ_CHECK(written.size() <= header.size());
        FUZZ_CHECK(std::equal(written.begin(), written.end(), header.begin()));

        const std::size_t at = start + headerSize;
        FUZZ_CHECK(e.data.data() == bytes.data() + at);
        FUZZ_CHECK(e.data.size() == fuzz_support::U32At(data, start));
        FUZZ_CHECK(e.data.size() <= size - at);
        const std::size_t end = at + e.data.size();
        start = (end + 3) / 4 * 4;
    }
    FUZZ_CHECK(start >= size && start - size <= 3);  // nothing unread but the last padding

    LeWriter w;
    WriteEntry(w, opening);
    for (const ResourceEntry& e : *entries) WriteEntry(w, e);
    const auto again = user::ParseResourceFile(w.Bytes());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->size() == entries->size());
    for (std::size_t i = 0; i < entries->size(); ++i) {
        FUZZ_CHECK(SameEntry((*again)[i], (*entries)[i]));
    }
    return 0;
}
