// ParseIconGroup on any bytes: it accepts exactly the groups whose header is an icon group's
// and whose announced entries are all there, and returns each entry's fields from its place.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "le_fields.h"
#include "user_resource_formats.h"

using fuzz_support::U16At;
using fuzz_support::U32At;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> input(data, data + size);  // exactly as long as the bytes
    const auto entries = user::ParseIconGroup(input);

    constexpr std::size_t kHeader = 6, kEntry = 14;  // GRPICONDIR and GRPICONDIRENTRY
    const bool whole = size >= kHeader && U16At(data, 0) == 0 && U16At(data, 2) == 1 &&
                       (size - kHeader) / kEntry >= U16At(data, 4);
    FUZZ_CHECK(entries.has_value() == whole);
    if (!entries) return 0;

    FUZZ_CHECK(entries->size() == U16At(data, 4));
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const user::IconGroupEntry& e = (*entries)[i];
        const std::size_t at = kHeader + i * kEntry;
        FUZZ_CHECK(e.width == data[at] && e.height == data[at + 1]);
        FUZZ_CHECK(e.colorCount == data[at + 2] && e.reserved == data[at + 3]);
        FUZZ_CHECK(e.planes == U16At(data, at + 4) && e.bitCount == U16At(data, at + 6));
        FUZZ_CHECK(e.bytesInRes == U32At(data, at + 8) && e.id == U16At(data, at + 12));
    }
    return 0;
}
