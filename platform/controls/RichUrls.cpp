#include "platform/controls/RichUrls.h"

#include <cstring>

namespace platform::controls {

namespace {

constexpr const char* kSchemes[] = {"http://", "https://"};

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters of an address besides letters and digits (RFC 3986's
// unreserved, reserved and the percent sign).
bool IsAddressChar(unsigned char c) {
    return IsAsciiAlnum(c) || (c != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr);
}

// Punctuation that closes a sentence rather than the address.
bool IsClosingPunctuation(unsigned char c) {
    return c != 0 && std::strchr(".,;:!?'()", c) != nullptr;
}

// The length of the scheme at `at`, 0 when none starts there.
size_t SchemeAt(std::string_view text, size_t at) {
    for (const char* scheme : kSchemes) {
        const size_t length = std::strlen(scheme);
        if (text.size() - at < length)
            continue;
        bool same = true;
        for (size_t i = 0; i < length && same; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[at + i]);
            same = (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == static_cast<unsigned char>(scheme[i]);
        }
        if (same)
            return length;
    }
    return 0;
}

} // namespace

std::vector<ByteSpan> FindWebAddresses(std::string_view text) {
    std::vector<ByteSpan> spans;
    bool wordBefore = false; // the byte before `at` belongs to a word
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x81) {
            // A GBK character: both of its bytes are skipped together.
            const unsigned char trail = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
            at += c <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
            wordBefore = false;
            continue;
        }
        const size_t scheme = wordBefore ? 0 : SchemeAt(text, at);
        if (scheme == 0) {
            wordBefore = IsAsciiAlnum(c);
            ++at;
            continue;
        }
        size_t end = at + scheme;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80 &&
               IsAddressChar(static_cast<unsigned char>(text[end])))
            ++end;
        size_t last = end;
        while (last > at + scheme && IsClosingPunctuation(static_cast<unsigned char>(text[last - 1])))
            --last;
        if (last > at + scheme)
            spans.push_back({at, last});
        wordBefore = end > at + scheme;
        at = end;
    }
    return spans;
}

} // namespace platform::controls
