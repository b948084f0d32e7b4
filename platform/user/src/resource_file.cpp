// The compiled resource file (.res) that rc writes: a series of entries, each a header
//   DWORD DataSize, DWORD HeaderSize, sz_Or_Ord Type, sz_Or_Ord Name, (pad to 4),
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version, DWORD Characteristics
// then DataSize bytes of data, padded to 4. The first entry is empty (type 0, name 0), which
// marks the file as a 32-bit one.
#include "byte_reader.h"
#include "user_resource_formats.h"

namespace user {

namespace {

constexpr std::size_t kFixedHeaderTail = 16;  // DataVersion .. Characteristics

bool IsEmptyOpening(const ResourceEntry& e, DWORD headerSize) {
    return e.data.empty() && headerSize == 32 && e.type == NameOrId::Id(0) &&
           e.name == NameOrId::Id(0);
}

}  // namespace

std::optional<std::vector<ResourceEntry>> ParseResourceFile(ByteSpan bytes) {
    std::vector<ResourceEntry> entries;
    std::size_t offset = 0;
    bool first = true;
    while (offset < bytes.size()) {
        ByteReader r(bytes, offset);
        DWORD dataSize = 0, headerSize = 0;
        if (!r.U32(dataSize) || !r.U32(headerSize)) return std::nullopt;
        // Headers keep the data aligned; one that does not is not from a resource compiler.
        if (headerSize % 4 != 0 || headerSize > bytes.size() - offset) return std::nullopt;
        if (dataSize > bytes.size() - offset - headerSize) return std::nullopt;

        // The header's fields must all lie within HeaderSize.
        ByteReader h(bytes.first(offset + headerSize), r.Pos());
        ResourceEntry e;
        if (!h.NameOrNumber(e.type) || !h.NameOrNumber(e.name) || !h.AlignTo4()) {
            return std::nullopt;
        }
        if (h.Remaining() < kFixedHeaderTail) return std::nullopt;
        h.U32(e.dataVersion);
        h.U16(e.memoryFlags);
        h.U16(e.language);
        h.U32(e.version);
        h.U32(e.characteristics);
        e.data = bytes.subspan(offset + headerSize, dataSize);

        if (first) {
            if (!IsEmptyOpening(e, headerSize)) return std::nullopt;
            first = false;
        } else {
            entries.push_back(std::move(e));
        }
        const std::size_t end = offset + headerSize + dataSize;
        offset = end + (4 - end % 4) % 4;  // the last entry's padding may be missing
    }
    if (first) return std::nullopt;  // not even the opening entry
    return entries;
}

}  // namespace user
