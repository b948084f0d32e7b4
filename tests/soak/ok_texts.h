// Texts a person might leave in the counter's edit box before OK, and what OK reads from them.
#pragma once

#include <optional>
#include <random>
#include <string>

namespace soak {

using Rng = std::mt19937_64;  // fully specified, so a seed gives the same run everywhere

// 0 .. n-1.
inline unsigned Below(Rng& rng, unsigned n) { return static_cast<unsigned>(rng() % n); }

// Integers (any 32-bit value, small ones, the limits, with blanks or a sign in front), junk
// that is no integer (empty, blanks, letters, a lone sign, a sign and a blank), integers
// followed by other text, numbers beyond 32 bits, and texts longer than OK reads. Only
// characters a key gives: digits, lower-case letters, blank, '-' and '+'.
std::string RandomOkText(Rng& rng);

// The integer OK stores from `text`, or nothing when it brings the prompt: the first 63
// characters are read; blanks, then one sign, then at least one digit; what follows the digits
// is ignored. A number beyond the 32-bit range brings the prompt, as this platform chose.
std::optional<int> IntegerOkReads(const std::u16string& text);

}  // namespace soak
