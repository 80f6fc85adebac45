/*
 * Checks how chat markup is split into runs and what character format each run gets: tags in angle
 * brackets set height, colour, face, effects, link target and emoticon, and an empty tag returns
 * to the defaults. A table of cases goes through Runs, which calls BuildChatRuns with a control
 * default chosen to differ from every tag default and reduces each run to the Shown fields that
 * are compared. Further tests cover fields that fit their buffers exactly, segment splitting, tag
 * extraction, and how ParseTag resets what a tag leaves out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "widgets/ChatMarkup.h"

namespace {

// A control whose default format differs from every tag default, so that an
// untagged run shows where its format came from.
CHARFORMAT ControlDefault() {
    // Only CFM_SIZE is in the mask and bold with automatic colour is set, so the checks in Runs
    // show that a record's mask and effects never come from the control.
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE;
    format.dwEffects = CFE_AUTOCOLOR | CFE_BOLD;
    format.yHeight = 240;
    format.crTextColor = 0x123456;
    format.bCharSet = 0;
    std::snprintf(format.szFaceName, sizeof format.szFaceName, "Plain");
    return format;
}

// The parts of a run that the markup decides.
struct Shown {
    std::string text;
    // These defaults describe text after an empty tag, so Shown{"black"} is the run that follows
    // "<>".
    LONG height = CHAT_DEFAULT_HEIGHT;
    COLORREF color = 0;
    std::string face = CHAT_DEFAULT_FACE;
    DWORD effects = 0;
    std::string target = {};
    int pFlag = 0;
    std::optional<int> emoticon = {};
    // The defaulted comparison covers every field, which lets EXPECT_EQ compare whole vectors of
    // runs.
    bool operator==(const Shown&) const = default;
};

// Gives readable failure messages; an absent emoticon prints as "-".
std::ostream& operator<<(std::ostream& out, const Shown& run) {
    out << "{\"" << run.text << "\" h" << run.height << " c" << run.color << " f\"" << run.face << "\" e"
        << run.effects << " l\"" << run.target << "\" p" << run.pFlag << " z"
        << (run.emoticon ? std::to_string(*run.emoticon) : "-") << "}";
    return out;
}

// An untagged run keeps the control's height, colour and face.
Shown Untagged(std::string text) {
    // Effects stay 0 even though the control's default has bold and automatic colour.
    return Shown{std::move(text), 240, 0x123456, "Plain"};
}

// Options default to those the cases rely on: heights are capped at 2000 and link effects are
// kept.
std::vector<Shown> Runs(const std::string& text, ChatMarkupOptions options = {}) {
    std::vector<Shown> runs;
    for (const ChatRun& run : BuildChatRuns(text, ControlDefault(), options)) {
        const CHARFORMAT& format = run.record.format;
        // Whatever the control's default holds, every record has the chat
        // mask, the chat character set and no effects but the tag's.
        EXPECT_EQ(format.cbSize, sizeof(CHARFORMAT));
        // The same mask for every record, whatever the control's own mask holds.
        EXPECT_EQ(format.dwMask, 0xE8000027u);
        EXPECT_EQ(format.bCharSet, 134);
        // The face and link target are copied out of their fixed buffers as strings, so the
        // comparison stops at their terminators.
        runs.push_back(Shown{run.text, format.yHeight, format.crTextColor, format.szFaceName, format.dwEffects,
                           run.record.linkTarget, run.record.pFlag, run.emoticon});
    }
    return runs;
}

struct MarkupCase {
    const char* name;
    std::string text;
    std::vector<Shown> runs;
    ChatMarkupOptions options{};
};

// Only the 30 'F's are expected back, because a character that does not fit whole is dropped
// rather than split.
const std::string kLongFace = std::string(30, 'F') + "中"; // 32 bytes: the last character does not fit
const std::string kLongTarget = std::string(254, 't') + "网"; // 256 bytes

// Each case's name becomes its test name, so names must stay unique identifiers; the options field
// is the height cap, then whether links are allowed.
const MarkupCase kCases[] = {
    {"TagAndEmptyTagReturnToDefaults",
     "abc<c=255>red<>black",
     {Untagged("abc"), Shown{"red", 180, 255}, Shown{"black"}}},
    {"EmptyTextHasNoRuns", "", {}},
    {"LessThanWithoutCloseIsPlainText", "1<2", {Untagged("1"), Untagged("<2")}},
    {"OnlyTheFirstCloseEndsTheTag", "<c=1>a>b<", {Shown{"a>b", 180, 1}, Untagged("<")}},
    {"HeightIsCapped", "<s=5000>big<s=250>mid", {Shown{"big", 2000}, Shown{"mid", 250}}},
    {"HeightCapOfTheOwner", "<c=255,e=b,s=300>x<s=301>y",
     {Shown{"x", 300, 255, CHAT_DEFAULT_FACE, CFE_BOLD}, Shown{"y", 300}}, {300, true}},
    {"HugeNumbersSaturate", "<s=99999999999999999999,c=99999999999999>x", {Shown{"x", 2000, 0xFFFFFFFF}}},
    {"WelcomeLine",
     " 欢迎来到<s=180,c=10716060,e=b>大厅\r\n<> 您的位置",
     {Untagged(" 欢迎来到"), Shown{"大厅\r\n", 180, 10716060, CHAT_DEFAULT_FACE, CFE_BOLD}, Shown{" 您的位置"}}},
    {"SpaceSeparatesItems", "<c=255 z=3>x", {Shown{"x", 180, 255, CHAT_DEFAULT_FACE, 0, "", 0, 3}}},
    {"ItemWithoutSeparatorIsAbsent", "<c=255z=3>x", {Shown{"x", 180, 255}}},
    {"OnlyTheFirstOccurrenceCounts", "<ac=5,c=255>x", {Shown{"x"}}},
    {"NameInsideAValueHidesTheRealItem", "<l=http://a/?s=1,s=300>x", {Shown{"x", 180, 0, CHAT_DEFAULT_FACE, 0, "http://a/?s=1"}}},
    {"FaceRunsToCommaOrClose", "<f=黑体,c=255>a<f=楷体 GB>b",
     {Shown{"a", 180, 255, "黑体"}, Shown{"b", 180, 0, "楷体 GB"}}},
    {"EffectLetters", "<e=ubip,l=go>x",
     {Shown{"x", 180, 0, CHAT_DEFAULT_FACE, CFE_UNDERLINE | CFE_BOLD | CFE_ITALIC, "go", 1}}},
    {"LinkWhileLinksEnabled", "<e=l,l=http://q/>site",
     {Shown{"site", 180, 0, CHAT_DEFAULT_FACE, CFE_LINK, "http://q/"}}},
    {"NoLinkWhileLinksDisabled", "<e=lb>site", {Shown{"site", 180, 0, CHAT_DEFAULT_FACE, CFE_BOLD}}, {2000, false}},
    {"EmoticonTagsWithoutText", "<><z=5>", {Shown{""}, Shown{"", 180, 0, CHAT_DEFAULT_FACE, 0, "", 0, 5}}},
    {"EmoticonWithoutDigitsIsZero",
     " <z=kw系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n",
     {Untagged(" "), Shown{" ", 180, 0, CHAT_DEFAULT_FACE, 0, "", 0, 0},
      Shown{"您的换桌操作过于频繁，请稍等片刻!\r\n", 180, 255}}},
    {"EmoticonReadsAtMostThreeDigits", "<z=1234>a<z=12>b<z=>c<z=9",
     {Shown{"a", 180, 0, CHAT_DEFAULT_FACE, 0, "", 0, 123}, Shown{"b", 180, 0, CHAT_DEFAULT_FACE, 0, "", 0, 12},
      Shown{"c", 180, 0, CHAT_DEFAULT_FACE, 0, "", 0, 0}, Untagged("<z=9")}},
    {"LongFaceIsCutOnACharacterBoundary", "<f=" + kLongFace + ">x",
     {Shown{"x", 180, 0, std::string(30, 'F')}}},
    {"LongTargetIsCutOnACharacterBoundary", "<l=" + kLongTarget + ",e=l>x",
     {Shown{"x", 180, 0, CHAT_DEFAULT_FACE, CFE_LINK, std::string(254, 't')}}},
};

class ChatMarkupCases : public testing::TestWithParam<MarkupCase> {};

TEST_P(ChatMarkupCases, BuildsTheRuns) {
    const MarkupCase& c = GetParam();
    EXPECT_EQ(Runs(c.text, c.options), c.runs) << c.text;
}

// The lambda names each instantiated test after its case instead of an index.
INSTANTIATE_TEST_SUITE_P(ChatMarkup, ChatMarkupCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MarkupCase>& info) { return info.param.name; });

// One byte shorter than kLongFace and kLongTarget, so here nothing is cut.
TEST(ChatMarkup, FieldsThatFitExactlyAreKeptWhole) {
    const std::string face(31, 'f');
    const std::string target = std::string(253, 't') + "网";
    EXPECT_EQ(Runs("<f=" + face + ",l=" + target + ">x"),
              (std::vector<Shown>{Shown{"x", 180, 0, face, 0, target}}));
}

TEST(ChatMarkup, SegmentsAndTags) {
    // Every segment but the first begins at a '<'; the first is empty when the text starts with
    // one.
    EXPECT_EQ(SplitChatSegments("a<b<<c"), (std::vector<std::string_view>{"a", "<b", "<", "<c"}));
    EXPECT_EQ(SplitChatSegments("<x>"), (std::vector<std::string_view>{"", "<x>"}));
    // The tag runs to the first '>', and only a segment that starts with '<' has one.
    EXPECT_EQ(ChatSegmentTag("<c=1>text>"), "<c=1>");
    EXPECT_EQ(ChatSegmentTag("<no close"), "");
    EXPECT_EQ(ChatSegmentTag("plain>"), "");
}

// The record is set up with a link flag and an old target first, so the checks below prove "<>"
// clears them; it returns no emoticon.
TEST(ChatMarkup, ParseTagResetsWhatTheTagLeavesOut) {
    ChatFormatRecord record = MakeChatRecord(ControlDefault());
    record.pFlag = 1;
    std::snprintf(record.linkTarget, sizeof record.linkTarget, "old");
    EXPECT_EQ(ParseTag("<>", record, {}), std::nullopt);
    EXPECT_EQ(record.format.yHeight, 180);
    EXPECT_EQ(record.format.crTextColor, 0u);
    EXPECT_STREQ(record.format.szFaceName, "宋体");
    EXPECT_STREQ(record.linkTarget, "");
    EXPECT_EQ(record.pFlag, 0);
    EXPECT_EQ(record.format.dwEffects, 0u); // no automatic colour either
}

} // namespace
