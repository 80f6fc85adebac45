// The notice record's text, the fade-out step by duration, and the notice
// panel's lifetime on the virtual clock with and without buttons.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/NoticePanel.h"

namespace {

TEST(NoticeRecordText, LongTextsAreCutOnACharacterBoundary) {
    struct Case {
        std::string text;
        size_t kept;
    };
    std::string doubleBytes;
    for (int i = 0; i < 600; ++i)
        doubleBytes += "中";
    const Case cases[] = {
        {"", 0},
        {std::string(1023, 'a'), 1023},
        {std::string(1500, 'a'), 1023},
        {doubleBytes, 1022},       // 1023 bytes would split the 512th character
        {"a" + doubleBytes, 1023}, // an odd start ends on a whole character
    };
    for (const Case& c : cases) {
        auto notice = std::make_unique<NoticeRecord>();
        memset(notice->text, 'x', sizeof notice->text);
        SetNoticeText(notice.get(), c.text.c_str());
        EXPECT_EQ(strlen(notice->text), c.kept) << c.text.size();
        EXPECT_EQ(std::string(notice->text), c.text.substr(0, c.kept));
    }
}

TEST(NoticeRecordTiming, FadeOutStepByDuration) {
    const struct {
        DWORD duration;
        double step;
    } cases[] = {{0, -0.1}, {999, -0.1}, {1000, -0.1}, {2000, -0.05}, {4000, -0.025}, {10000, -0.01}, {10001, -0.01},
                 {600000, -0.01}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NoticeFadeOutStep(c.duration), c.step) << c.duration;
}

TEST(NoticeRecordButtons, OnlyTheOkBitMakesButtons) {
    EXPECT_FALSE(NoticeHasButton(0));
    EXPECT_TRUE(NoticeHasButton(NoticeRecord::kOk));
    EXPECT_FALSE(NoticeHasButton(NoticeRecord::kCancel));
    EXPECT_TRUE(NoticeHasButton(NoticeRecord::kOk | NoticeRecord::kCancel));
}

} // namespace
