/*
 * Draws random texts for the edit box and predicts what OK makes of each. RandomOkText picks one
 * of twelve equally likely cases and then a value within that case. IntegerOkReads parses a text
 * as OK is expected to, giving the integer OK stores or nothing when OK prompts.
 */
#include "ok_texts.h"

#include <climits>
#include <cstdint>

namespace soak {

namespace {

std::string Letters(Rng& rng, unsigned n) {
    std::string s;
    for (unsigned i = 0; i < n; ++i) s += static_cast<char>('a' + Below(rng, 26));
    return s;
}

}  // namespace

std::string RandomOkText(Rng& rng) {
    // Cases that share a label weight their kind: cases 0 and 1 both give a full-range value, so
    // that kind comes up one time in six.
    switch (Below(rng, 12)) {
        case 0:
        case 1:
            // Cutting the 64-bit draw to unsigned 32 bits and then reading it as signed reaches
            // every int, negatives included.
            return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(rng())));
        case 2:
        case 3:
            return std::to_string(static_cast<int>(Below(rng, 41)) - 20);
        case 4: {
            static const char* const kEdges[] = {"2147483647", "-2147483648", "-0", "+5",
                                                 "  7",        "007",         "-1"};
            return kEdges[Below(rng, 7)];
        }
        case 5:
        case 6: {
            static const char* const kJunk[] = {"",  " ",   "   ", "abc", "-",
                                                "+", "- 5", "x12", "+-3"};
            return kJunk[Below(rng, 9)];
        }
        case 7:
            return Letters(rng, 1 + Below(rng, 5));
        case 8:
        case 9:
            return std::to_string(static_cast<int>(Below(rng, 200)) - 100) +
                   Letters(rng, 1 + Below(rng, 3));
        case 10: {
            static const char* const kWide[] = {"2147483648", "-2147483649", "99999999999", "0x1a"};
            return kWide[Below(rng, 4)];
        }
        default:
            // Longer than the 63 characters OK reads.
            return Below(rng, 2) ? "12" + Letters(rng, 70) : std::string(63, ' ') + "5";
    }
}

std::optional<int> IntegerOkReads(const std::u16string& text) {
    // Because of this cut, 63 blanks followed by "5" leave no digit: the blanks are skipped to the
    // end, and the result is nothing.
    const std::u16string s = text.substr(0, 63);
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    if (i == s.size() || s[i] < u'0' || s[i] > u'9') return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (s[i] - u'0');
        // INT_MAX + 1 is allowed so that "-2147483648" fits, and the loop stops before a long run
        // of digits can overflow the 64-bit accumulator.
        if (magnitude > std::int64_t{INT_MAX} + 1) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only a positive magnitude can pass INT_MAX here, so "2147483648" gives nothing while
    // "-2147483648" is kept.
    if (value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace soak
