// AfxScanInt against a reference scan that works on the digits as text, so that it shares
// neither the arithmetic nor the overflow test of the real one.
//
// Input bytes become UTF-16 units one by one; 0xFF takes the next two bytes as one unit
// (little-endian), so that any unit (a full-width digit, a no-break space) can be reached. A
// zero unit ends the text early, as it would in an edit box's buffer.
#include <afxwin.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

std::vector<char16_t> Units(const std::uint8_t* data, std::size_t size) {
    std::vector<char16_t> units;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            units.push_back(static_cast<char16_t>(data[i + 1] | data[i + 2] << 8));
            i += 2;
        } else {
            units.push_back(data[i]);
        }
    }
    units.push_back(0);  // exactly as long as the text, so a read past its NUL is caught
    return units;
}

bool IsCSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// What "%d" reads in the C locale, refused outside the 32-bit range.
std::optional<int> ReferenceScan(const char16_t* s) {
    while (IsCSpace(*s)) ++s;
    bool negative = false;
    if (*s == u'+' || *s == u'-') negative = *s++ == u'-';
    if (!IsDigit(*s)) return std::nullopt;
    std::string digits;  // without the leading zeros, which change nothing
    for (; IsDigit(*s); ++s) {
        if (!digits.empty() || *s != u'0') digits.push_back(static_cast<char>(*s));
    }
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
        return std::nullopt;
    }
    long long magnitude = 0;  // ten digits at most now, so this cannot overflow
    for (char d : digits) magnitude = magnitude * 10 + (d - '0');
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<char16_t> text = Units(data, size);
    const std::optional<int> expected = ReferenceScan(text.data());

    constexpr int kUntouched = 0x5A5A5A5A;
    int value = kUntouched;
    const BOOL ok = AfxScanInt(text.data(), &value);
    FUZZ_CHECK((ok != FALSE) == expected.has_value());
    if (expected) {
        FUZZ_CHECK(value == *expected);
    } else {
        FUZZ_CHECK(value == kUntouched);  // a refused text stores nothing
    }
    return 0;
}
