#include "platform/base/Gbk.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {

size_t GbkCharLength(std::string_view text) {
    if (text.empty())
        return 0;
    return IsGbkLeadByte(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
}

size_t GbkCutLength(std::string_view text, size_t maxBytes) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t length = GbkCharLength(text.substr(pos));
        if (pos + length > maxBytes)
            break;
        pos += length;
    }
    return pos;
}

size_t GbkCopyTerminated(char* out, size_t size, std::string_view text) {
    if (out == nullptr || size == 0)
        return 0;
    size_t length = GbkCutLength(text, size - 1);
    if (length > 0)
        std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return length;
}

size_t GbkFind(std::string_view text, char c, size_t from) {
    for (size_t pos = from; pos < text.size(); pos += GbkCharLength(text.substr(pos))) {
        if (text[pos] == c)
            return pos;
    }
    return std::string_view::npos;
}

std::string GbkFoldCase(std::string_view text) {
    std::string folded(text);
    for (size_t pos = 0; pos < folded.size(); pos += GbkCharLength(std::string_view(folded).substr(pos))) {
        if (folded[pos] >= 'A' && folded[pos] <= 'Z')
            folded[pos] = static_cast<char>(folded[pos] - 'A' + 'a');
    }
    return folded;
}

bool GbkEqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && GbkFoldCase(a) == GbkFoldCase(b);
}

namespace {

const char* Utf16Name() {
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

// Bytes to step over at a GBK position that iconv refused: a lead byte with a
// valid second byte is one (unmapped) character, anything else one byte.
size_t SkipGbk(std::string_view rest) {
    if (rest.size() >= 2 && IsGbkLeadByte(static_cast<unsigned char>(rest[0])) &&
        IsGbkTrailByte(static_cast<unsigned char>(rest[1])))
        return 2;
    return 1;
}

// A well-formed UTF-8 sequence that has no GBK form is skipped whole; a
// malformed one as its lead byte with the continuation bytes that follow it
// (one replacement for a sequence cut short).
size_t SkipUtf8(std::string_view rest) {
    auto lead = static_cast<unsigned char>(rest[0]);
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 1;
    size_t skip = 1;
    while (skip < length && skip < rest.size() && (static_cast<unsigned char>(rest[skip]) & 0xC0) == 0x80)
        ++skip;
    return skip;
}

// Input bytes are UTF-16 code units in native order: a surrogate pair is one
// character.
size_t SkipUtf16(std::string_view rest) {
    if (rest.size() < 2)
        return rest.size();
    char16_t first;
    std::memcpy(&first, rest.data(), 2);
    if (first >= 0xD800 && first <= 0xDBFF && rest.size() >= 4) {
        char16_t second;
        std::memcpy(&second, rest.data() + 2, 2);
        if (second >= 0xDC00 && second <= 0xDFFF)
            return 4;
    }
    return 2;
}

// One iconv descriptor per direction and thread: a descriptor holds state and
// must not be shared between threads, and opening one is costly.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts every byte of input; at each place that cannot be converted,
    // skip() tells how many input bytes to drop and replacement is written.
    std::string Run(std::string_view input, size_t (*skip)(std::string_view), std::string_view replacement) {
        std::string out;
        out.reserve(input.size() * 2);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            char buffer[1024];
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            size_t result = iconv(m_cd, &in, &inLeft, &o, &oLeft);
            int error = errno;
            out.append(buffer, static_cast<size_t>(o - buffer));
            if (result != static_cast<size_t>(-1) || error == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut short at the end).
            size_t drop = std::min(inLeft, skip(std::string_view(in, inLeft)));
            in += drop;
            inLeft -= drop;
            out.append(replacement);
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush any shift state the target encoding keeps.
        char buffer[64];
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &o, &oLeft);
        out.append(buffer, static_cast<size_t>(o - buffer));
        return out;
    }

private:
    iconv_t m_cd;
};

// Without a working iconv (a system missing its conversion modules) ASCII
// still passes and every other byte becomes the replacement.
std::string AsciiOnly(std::string_view input, std::string_view replacement) {
    std::string out;
    for (char c : input)
        out.append(static_cast<unsigned char>(c) < 0x80 ? std::string_view(&c, 1) : replacement);
    return out;
}

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

std::string Utf16Bytes(std::u16string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

std::u16string Utf16FromBytes(const std::string& bytes) {
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    return text;
}

} // namespace

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "GBK");
    if (!converter.Valid())
        return AsciiOnly(gbk, kUtf8Replacement);
    return converter.Run(gbk, SkipGbk, kUtf8Replacement);
}

std::string Utf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("GBK", "UTF-8");
    if (!converter.Valid())
        return AsciiOnly(utf8, "?");
    return converter.Run(utf8, SkipUtf8, "?");
}

std::u16string GbkToUtf16(std::string_view gbk) {
    thread_local Converter converter(Utf16Name(), "GBK");
    static const std::string replacement = Utf16Bytes(u"\uFFFD");
    if (!converter.Valid()) {
        std::u16string out;
        for (char c : gbk)
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD');
        return out;
    }
    return Utf16FromBytes(converter.Run(gbk, SkipGbk, replacement));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
    thread_local Converter converter("GBK", Utf16Name());
    if (!converter.Valid()) {
        std::string out;
        for (char16_t c : utf16)
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    return converter.Run(Utf16Bytes(utf16), SkipUtf16, "?");
}

} // namespace platform

BOOL IsDBCSLeadByte(BYTE c) {
    return platform::IsGbkLeadByte(c) ? TRUE : FALSE;
}
