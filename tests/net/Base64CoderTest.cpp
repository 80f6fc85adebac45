/*
 * Tests CBase64Coder's encoding and decoding. The coder ends every text with an "=" and breaks
 * text output after 72 characters. Decoding skips whitespace, stops at an "=", and reports failure
 * on a stray character or a text cut inside a group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Base64Coder.h"

namespace {

std::vector<BYTE> Bytes(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

// Uses the overload that writes into a std::string. The tests compare it with the byte-vector
// overload, which breaks no lines.
std::string Encoded(const std::string& plain) {
    std::string text;
    EXPECT_TRUE(CBase64Coder().Encode(Bytes(plain), text));
    return text;
}

TEST(Base64Coder, EncodesWithTheEndMark) {
    // RFC 4648's vectors, with the coder's end mark after whole groups.
    const struct {
        const char* plain;
        const char* text;
    } cases[] = {
        {"", "="},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v="},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy="},
        {"abc", "YWJj="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encoded(c.plain), c.text);
        std::vector<BYTE> decoded;
        EXPECT_TRUE(CBase64Coder().Decode(std::string(c.text), decoded)) << c.text;
        EXPECT_EQ(decoded, Bytes(c.plain));
    }
    std::vector<BYTE> oneLine;
    CBase64Coder().Encode(Bytes("user:secret"), oneLine);
    // The byte-vector overload gives the same text when it needs no line break.
    EXPECT_EQ(std::string(oneLine.begin(), oneLine.end()), "dXNlcjpzZWNyZXQ=");
}

TEST(Base64Coder, BreaksTextLinesEvery72Characters) {
    // 54 bytes make 18 groups of 3, which encode to 18 * 4 = 72 characters.
    const std::string plain(54, 'x'); // 72 characters, then the end mark
    const std::string text = Encoded(plain);
    ASSERT_EQ(text.size(), 72u + 2 + 1);
    EXPECT_EQ(text.substr(72), "\r\n=");
    std::vector<BYTE> decoded;
    EXPECT_TRUE(CBase64Coder().Decode(text, decoded));
    EXPECT_EQ(decoded, Bytes(plain));
    std::vector<BYTE> oneLine;
    CBase64Coder().Encode(Bytes(plain), oneLine);
    // The byte-vector overload adds no CRLF, so the size is 72 + 1.
    EXPECT_EQ(oneLine.size(), 73u);
}

TEST(Base64Coder, DecodesWhitespaceAndRejectsJunk) {
    CBase64Coder coder;
    std::vector<BYTE> out;
    // Spaces, tabs and CRLF between characters are skipped.
    EXPECT_TRUE(coder.Decode(std::string(" Zm9v\r\n\tYmFy ="), out));
    EXPECT_EQ(out, Bytes("foobar"));
    // A whole text without an "=": the bytes, but no success.
    EXPECT_FALSE(coder.Decode(std::string("Zm9vYmFy"), out));
    EXPECT_EQ(out, Bytes("foobar"));
    // Ending inside a group, or a stranger, gives nothing.
    EXPECT_FALSE(coder.Decode(std::string("Zm9vYm"), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(coder.Decode(std::string("Zm9v*mFy="), out));
    EXPECT_TRUE(out.empty());
    // An "=" early in a group ends the text there.
    EXPECT_TRUE(coder.Decode(std::string("Zm9vY=junk"), out));
    EXPECT_EQ(out, Bytes("foo"));
    // This is the byte-vector overload of Decode.
    EXPECT_TRUE(coder.Decode(Bytes("=anything"), out));
    EXPECT_TRUE(out.empty());
}

} // namespace
