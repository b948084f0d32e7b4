// StringInBlock on any block: the first input byte picks the string (0 to 15, as LoadStringW
// asks), the rest is the block. A reference walk over the length words says where the string
// must be, or that the block ends before it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_check.h"
#include "le_fields.h"
#include "user_resource_formats.h"

namespace {

struct Place {
    std::size_t at, size;
};

std::optional<Place> ReferenceFind(const std::uint8_t* block, std::size_t size, unsigned index) {
    std::size_t at = 0;
    for (unsigned i = 0; i <= index; ++i) {
        if (size - at < 2) return std::nullopt;
        const std::size_t units = 2 * std::size_t{fuzz_support::U16At(block, at)};
        at += 2;
        if (size - at < units) return std::nullopt;
        if (i == index) return Place{at, units};
        at += units;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned index = data[0] % 16;
    const std::vector<unsigned char> block(data + 1, data + size);  // exactly as long
    const auto found = user::StringInBlock(block, index);
    const auto expected = ReferenceFind(block.data(), block.size(), index);

    FUZZ_CHECK(found.has_value() == expected.has_value());
    if (!found) return 0;
    FUZZ_CHECK(found->data() == block.data() + expected->at);
    FUZZ_CHECK(found->size() == expected->size);
    return 0;
}
