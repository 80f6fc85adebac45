#include <gtest/gtest.h>

#include <cstring>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

using platform::GbkCharLength;
using platform::GbkCopyTerminated;
using platform::GbkCutLength;

// Narrow literals are compiled to GBK: "中文" is D6 D0 CE C4.
TEST(Gbk, LiteralsAreGbkBytes) {
    EXPECT_EQ(std::string("中文"), "\xD6\xD0\xCE\xC4");
}

TEST(Gbk, StepsOverCharactersWithoutSplittingThem) {
    struct Case {
        std::string_view text;
        size_t charLength;
        size_t maxBytes;
        size_t cut;
    };
    const Case cases[] = {
        {"", 0, 5, 0},
        {"ab", 1, 1, 1},
        {"中文", 2, 3, 2}, // a cut inside 文 falls back to 中
        {"中文", 2, 1, 0}, // nothing fits
        {"a中", 1, 2, 1},
        {"\x81", 1, 5, 1},       // a lead byte at the very end stands alone
        {"\x81\x41x", 2, 2, 2},  // the second byte may look like a letter
        {"\xB0\x5C\\", 2, 2, 2}, // or like a backslash
        {"\x80\x41", 1, 1, 1},   // 0x80 is not a lead byte
        {"\xFE\xFE\xFF", 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(GbkCharLength(c.text), c.charLength);
        EXPECT_EQ(GbkCutLength(c.text, c.maxBytes), c.cut);
    }
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
}

TEST(Gbk, CopyTerminatedCutsOnACharacterBoundary) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(GbkCopyTerminated(out, 4, "中文"), 2u);
    EXPECT_STREQ(out, "中");
    EXPECT_EQ(out[3], 'x'); // nothing written past the size

    EXPECT_EQ(GbkCopyTerminated(out, 5, "中文"), 4u);
    EXPECT_STREQ(out, "中文");
    EXPECT_EQ(GbkCopyTerminated(out, 1, "abc"), 0u);
    EXPECT_STREQ(out, "");

    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(GbkCopyTerminated(out, 0, "abc"), 0u);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(GbkCopyTerminated(nullptr, 8, "abc"), 0u);
}

TEST(Gbk, FindAndCompareIgnoreSecondBytes) {
    // 癨 is B0 5C: its second byte is a backslash that must not be found.
    EXPECT_EQ(platform::GbkFind("\xB0\x5C", '\\'), std::string_view::npos);
    EXPECT_EQ(platform::GbkFind("\xB0\x5C\\a", '\\'), 2u);
    EXPECT_EQ(platform::GbkFind("a\\b\\c", '\\', 2), 3u);

    EXPECT_TRUE(platform::GbkEqualsNoCase("Skin", "SKIN"));
    EXPECT_TRUE(platform::GbkEqualsNoCase("中Ab", "中aB"));
    EXPECT_FALSE(platform::GbkEqualsNoCase("ab", "abc"));
    // 丄 is 81 41 and 乤 is 81 61: the second bytes differ only by "case".
    EXPECT_FALSE(platform::GbkEqualsNoCase("\x81\x41", "\x81\x61"));
    EXPECT_EQ(platform::GbkFoldCase("A\x81\x41Z"), "a\x81\x41z");
}

TEST(Gbk, ConvertsToUnicodeAndBack) {
    const std::string gbk = "中文 abc 游戏";
    const std::string utf8 = Utf8(u8"中文 abc 游戏");
    const std::u16string utf16 = u"中文 abc 游戏";
    EXPECT_EQ(platform::GbkToUtf8(gbk), utf8);
    EXPECT_EQ(platform::Utf8ToGbk(utf8), gbk);
    EXPECT_EQ(platform::GbkToUtf16(gbk), utf16);
    EXPECT_EQ(platform::Utf16ToGbk(utf16), gbk);
    EXPECT_EQ(platform::GbkToUtf8(""), "");
    EXPECT_EQ(platform::GbkToUtf8("\x80"), Utf8(u8"€")); // code page 936's euro sign
}

TEST(Gbk, ReplacesWhatCannotBeConverted) {
    const std::string bad = Utf8(u8"\uFFFD");
    struct Case {
        std::string_view gbk;
        std::string utf8;
    };
    const Case toUnicode[] = {
        {"a\x81", "a" + bad},   // lead byte cut off at the end
        {"\x81 b", bad + " b"}, // lead byte before a byte that cannot follow it
        {"\xFF"
         "a",
         bad + "a"},                                           // never a GBK byte
        {std::string_view("a\0b", 3), std::string("a\0b", 3)}, // NUL passes through
    };
    for (const Case& c : toUnicode) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.gbk)));
        EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8);
    }
    EXPECT_EQ(platform::GbkToUtf16("x\xFF"), u"x\uFFFD");

    // One '?' per character that GBK lacks or per malformed byte.
    EXPECT_EQ(platform::Utf8ToGbk(Utf8(u8"a😀b")), "a?b");
    EXPECT_EQ(platform::Utf8ToGbk("a\xC3"), "a?");
    EXPECT_EQ(platform::Utf8ToGbk("\xE4\xB8 x"), "? x"); // a cut sequence, then text
    EXPECT_EQ(platform::Utf8ToGbk("\xC0\x80z"), "??z");  // overlong NUL
    EXPECT_EQ(platform::Utf16ToGbk(u"a😀b"), "a?b");
    EXPECT_EQ(platform::Utf16ToGbk(std::u16string(u"a\xD800"
                                                  u"b")),
              "a?b"); // lone surrogate
}

TEST(Gbk, LongTextsConvertWhole) {
    std::string gbk;
    for (int i = 0; i < 5000; ++i)
        gbk += "中a";
    std::string utf8 = platform::GbkToUtf8(gbk);
    EXPECT_EQ(utf8.size(), 5000u * 4);
    EXPECT_EQ(platform::Utf8ToGbk(utf8), gbk);
}

} // namespace
