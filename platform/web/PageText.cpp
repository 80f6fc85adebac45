/*
 * Converts a page's raw bytes into UTF-8 for litehtml. A leading three-byte mark decides first,
 * then a charset named in the content type or in the body's first 2048 bytes. With no usable name
 * the bytes are kept when they parse as UTF-8 and otherwise converted from GBK.
 */
#include "platform/web/PageText.h"

#include <cctype>

#include "platform/base/Gbk.h"

namespace platform::web {

namespace {

bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives how many continuation bytes must follow, from 0 to 3.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // With no continuation bytes the bound never trips; otherwise the last continuation byte
        // must lie inside the text.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0))
            return false; // not a lead byte, or the sequence runs past the end
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// The charset a content type or the page's first bytes name, in lower case.
std::string NamedCharset(const std::string& contentType, const std::string& body) {
    auto find = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The text is a lower-cased copy, so "Charset=GBK" is found and comes back as "gbk".
        const size_t at = text.find("charset=");
        if (at == std::string::npos)
            return std::string();
        size_t start = at + 8;
        // Opening quotes are skipped; the name ends at the first character that is not a letter,
        // digit, dash or underscore, so a closing quote or ';' is left out.
        while (start < text.size() && (text[start] == '"' || text[start] == '\''))
            ++start;
        size_t end = start;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' || text[end] == '_'))
            ++end;
        return text.substr(start, end - start);
    };
    std::string charset = find(contentType);
    // The body is searched only when the content type names no charset.
    if (charset.empty())
        charset = find(body.substr(0, 2048));
    return charset;
}

}

std::string PageTextAsUtf8(const std::string& contentType, std::string body) {
    // When the body opens with these three bytes they are dropped and the rest is returned as it
    // stands, before any charset is looked at.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return body.substr(3);
    const std::string charset = NamedCharset(contentType, body);
    if (charset == "utf-8" || charset == "utf8")
        return body;
    if (charset == "gb2312" || charset == "gbk" || charset == "gb18030" || charset == "x-gbk" || charset == "cp936")
        return GbkToUtf8(body);
    // A charset that is named but not recognised falls to the same test as no name at all.
    return IsUtf8(body) ? body : GbkToUtf8(body);
}

} // namespace platform::web
