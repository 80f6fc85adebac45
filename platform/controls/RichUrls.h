#pragma once
// Web addresses in plain text, as the rich edit's automatic URL detection
// finds them: "http://" or "https://" (any case) at the start of a word,
// followed by the characters an address may hold, up to a blank, a
// character outside ASCII (a GBK character ends the address) or a character
// that cannot be part of one; closing punctuation at its end is left out.
// Internal to platform/controls.

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::controls {

struct ByteSpan {
    size_t begin = 0;
    size_t end = 0;
    bool operator==(const ByteSpan& other) const { return begin == other.begin && end == other.end; }
};

// The addresses of the GBK text, in order, as byte ranges. A double-byte
// character is never cut: its trail byte is not taken for ASCII.
std::vector<ByteSpan> FindWebAddresses(std::string_view text);

} // namespace platform::controls
