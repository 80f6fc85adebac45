/*
 * Checks that PaletteRecord reads palette data built by WriteQuad or handed to Set, and holds what
 * it keeps to fixed limits: at most 256 colours, only whole colours that are present, and names
 * cut to 31 characters. It also checks that NearestIndex picks an entry by summed channel
 * distance. The fixture supplies Log(), which the checks read for what loading reported.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/PaletteRecord.h"
#include "tests/engine/TestSupport.h"
#include "tools/ppswriter/PpsWriter.h"

namespace {

using Bytes = std::vector<BYTE>;
using PaletteRecordTest = ProgramFolderFixture;

TEST_F(PaletteRecordTest, LoadsAQuadFile) {
    Bytes colours = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    PaletteRecord palette;
    // Each WriteQuad call makes its own temporary with the same content, and both live to the end
    // of the statement, so the data pointer stays valid while Load reads it.
    EXPECT_EQ(palette.Load(WriteQuad("table", colours).data(), WriteQuad("table", colours).size()), 0);
    EXPECT_STREQ(palette.GetName(), "table");
    EXPECT_EQ(palette.GetCount(), 3u);
    EXPECT_EQ(Bytes(palette.GetColours(), palette.GetColours() + 9), colours);
    // The last byte of the colour buffer is still zero: entries past the count are left empty.
    EXPECT_EQ(palette.GetColours()[kPaletteBytes - 1], 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(PaletteRecordTest, HoldsCountsAndNamesToWhatIsThere) {
    struct Case {
        const char* name;
        Bytes file;
        DWORD count;
        size_t nameLength;
    };
    Bytes full = WriteQuad("big", Bytes(300 * 3, 9)); // count 300 in the file
    Bytes truncated = WriteQuad("cut", Bytes(10 * 3, 9));
    // Ten colours are 30 bytes, and cutting 4 leaves 26, which holds 8 whole colours and part of a
    // ninth.
    truncated.resize(truncated.size() - 4); // 8 whole colours remain
    Bytes longName(40, 'n');                // no terminating zero in the name field
    longName[32] = 1;
    longName[33] = 0;
    Case cases[] = {
        {"more than 256 colours", full, 256, 3},
        {"colours cut off", truncated, 8, 3},
        {"name without its zero", longName, 1, 31},
        {"shorter than its header", Bytes(20, 'x'), 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteRecord palette;
        palette.Load(c.file.data(), c.file.size());
        EXPECT_EQ(palette.GetCount(), c.count);
        EXPECT_EQ(strlen(palette.GetName()), c.nameLength);
    }
    // Only the oversized file is expected to leave a log entry, one that names it "big".
    EXPECT_NE(Log().find("quad:调色板big长度错误"), std::string::npos) << Log();
}

TEST(PaletteRecordSetTest, SetAndNullInput) {
    PaletteRecord palette;
    palette.Set(Bytes(3 * 300, 4).data(), 300, "shared");
    EXPECT_EQ(palette.GetCount(), 256u);
    EXPECT_STREQ(palette.GetName(), "shared");
    // Six bytes come with a negative count, and the count becomes 0; the 40-character name is cut
    // to 31.
    palette.Set(Bytes(6, 4).data(), -5, std::string(40, 'a').c_str());
    EXPECT_EQ(palette.GetCount(), 0u);
    EXPECT_EQ(strlen(palette.GetName()), 31u);

    palette.Set(Bytes{1, 2, 3}.data(), 1, "kept");
    // A null load leaves the earlier Set untouched.
    EXPECT_EQ(palette.Load(nullptr, 0), 0); // does nothing
    EXPECT_STREQ(palette.GetName(), "kept");
    EXPECT_EQ(palette.GetCount(), 1u);
}

TEST(PaletteRecordSetTest, NearestIndex) {
    // Entries: 0 black, 1 (10, 10, 10), 2 red, 3 red again, 4 (250, 5, 5).
    Bytes colours = {0, 0, 0, 10, 10, 10, 255, 0, 0, 255, 0, 0, 250, 5, 5};
    PaletteRecord palette;
    palette.Set(colours.data(), 5, "p");
    EXPECT_EQ(palette.NearestIndex(255, 0, 0), 2);     // exact: the first one
    // The figures are sums of cubed channel differences: (9, 12, 10) against entry 1 gives 1 + 8 +
    // 0.
    EXPECT_EQ(palette.NearestIndex(9, 12, 10), 1);     // 1 + 8 + 0
    EXPECT_EQ(palette.NearestIndex(252, 3, 3), 4);     // 8 + 8 + 8 beats 27 + 27 + 27
    EXPECT_EQ(palette.NearestIndex(128, 128, 255), 0); // nothing below 1000000
    // A COLORREF is 0x00BBGGRR.
    EXPECT_EQ(palette.NearestIndexOfColour(0x000000FF), 2);
    EXPECT_EQ(palette.NearestIndexOfColour(0x000A0A0A), 1);
}

} // namespace
