// Chat bubbles beside the seats (their places, their ten seconds on the
// table view's timers, the lines that show none) and the offline icons.
#include "tests/table/SettleFixture.h"

#include <array>

#include "table/MJGameTimers.h"

namespace settletest {
namespace {

// A chat record of the given size: sender, chair, the text from byte 48.
std::vector<BYTE> ChatRecord(int sender, int chair, const std::string& text, size_t size = 128) {
    std::vector<BYTE> record(std::max(size, 48 + text.size()), 0);
    WriteLe32(record.data(), static_cast<DWORD>(sender));
    WriteLe32(record.data() + 12, static_cast<DWORD>(chair));
    std::memcpy(record.data() + 48, text.data(), text.size());
    record.resize(size);
    return record;
}

class ChatBubbleTest : public SettleFixture {
protected:
    void Say(int chair, const std::string& text, int sender = 0) {
        const std::vector<BYTE> record = ChatRecord(sender, chair, text);
        game.ShowChatBubble(record.data(), static_cast<int>(record.size()));
    }
    bool Shown(int seat) {
        const bool bubble = Visible(game.m_pChatBubblePlanes[seat]);
        EXPECT_EQ(bubble, Visible(game.m_pChatTextPlanes[seat])) << seat;
        return bubble;
    }
    int ShownCount() {
        int n = 0;
        for (int seat = 0; seat < kSeats; ++seat)
            n += Shown(seat);
        return n;
    }
    // Records what the seat's text plane writes.
    void RecordText(int seat) {
        font.SetGlyphSource(&glyphs);
        Plane::SetOwnFont(game.m_pChatTextPlanes[seat], &font, 0);
        recorded = seat;
    }
    void TearDown() override {
        if (recorded >= 0)
            Plane::SetOwnFont(game.m_pChatTextPlanes[recorded], nullptr, 0);
        SettleFixture::TearDown();
    }

    CMarkupFont font;
    RecordingGlyphs glyphs;
    int recorded = -1;
};

TEST_F(ChatBubbleTest, EachChairsLineStandsBesideItsSeat) {
    // Own chair 1: chair 2 sits at seat 0, 3 at 1, 0 at 2, 1 (own) at 3.
    struct Case {
        int chair;
        int seat;
        RECT anchor;   // from the seat's hand area
        POINT centre;  // of both planes
    };
    const Case cases[] = {
        {2, 0, {40, 244, 227, 388}, {170, 244}},
        {3, 1, {107, -8, 294, 136}, {607, 92}},
        {0, 2, {787, -44, 974, 100}, {537, 186}},
        {1, 3, {524, 548, 711, 692}, {711, 568}},
    };
    for (const Case& k : cases) {
        RECT r = {};
        game.GetBubbleRect(k.seat, &r);
        EXPECT_EQ(r.left, k.anchor.left) << k.seat;
        EXPECT_EQ(r.top, k.anchor.top) << k.seat;
        EXPECT_EQ(r.right, k.anchor.right) << k.seat;
        EXPECT_EQ(r.bottom, k.anchor.bottom) << k.seat;

        Say(k.chair, "hello");
        ASSERT_TRUE(Shown(k.seat)) << k.seat;
        for (Entity* plane : {game.m_pChatBubblePlanes[k.seat], game.m_pChatTextPlanes[k.seat]}) {
            EXPECT_EQ(plane->GetX(), k.centre.x) << k.seat;
            EXPECT_EQ(plane->GetCenterY(), k.centre.y) << k.seat;
        }
    }
    EXPECT_EQ(ShownCount(), 4);
    Advance(10000);
    EXPECT_EQ(ShownCount(), 0);
}

TEST_F(ChatBubbleTest, TheTextIsWrittenInTheBubbleStyle) {
    RecordText(0);
    Say(2, "hi<>there<>");
    EXPECT_EQ(glyphs.Text(), "hithere");
    ASSERT_FALSE(glyphs.glyphs.empty());
    EXPECT_STREQ(glyphs.glyphs[0].style.faceName, "楷体_GB2312");
    EXPECT_EQ(glyphs.glyphs[0].style.size, 16);
    EXPECT_EQ(glyphs.glyphs[0].style.color, 0xFFFFFFu);

    // The text field is 80 bytes: a picture tag behind it is not the line's,
    // and the bubble takes 63 bytes, never half a character.
    glyphs.glyphs.clear();
    std::vector<BYTE> record = ChatRecord(0, 2, std::string(62, 'a') + "中" + std::string(16, 'b') + "<z=1>", 140);
    game.ShowChatBubble(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(glyphs.Text(), std::string(62, 'a'));
}

TEST_F(ChatBubbleTest, ANewLineRestartsTheTenSeconds) {
    Say(2, "one");
    Advance(6000);
    Say(2, "two");
    Advance(6000);
    EXPECT_TRUE(Shown(0)) << "ten seconds count from the second line";
    Advance(4100);
    EXPECT_FALSE(Shown(0));
}

TEST_F(ChatBubbleTest, TwoSeatsKeepTheirOwnTimers) {
    Say(2, "first");
    Advance(4000);
    Say(0, "second");
    Advance(6100);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(2));
    Advance(4000);
    EXPECT_FALSE(Shown(2));
}

TEST_F(ChatBubbleTest, LinesThatShowNoBubble) {
    app.AddLooker(0, kLookerId);
    Say(2, "shown");
    Advance(5000);
    struct Case {
        const char* what;
        std::vector<BYTE> record;
    };
    const std::vector<Case> cases = {
        {"<> alone", ChatRecord(0, 3, "<>")},
        {"only <> pairs", ChatRecord(0, 3, "<><><>")},
        {"empty", ChatRecord(0, 3, "")},
        {"picture tag", ChatRecord(0, 3, "look <z=12> here")},
        {"looker-on", ChatRecord(kLookerId, 3, "hello")},
        {"chair -1", ChatRecord(0, -1, "hello")},
        {"chair 4", ChatRecord(0, 4, "hello")},
        {"chair 1000", ChatRecord(0, 1000, "hello")},
        {"record shorter than its head", ChatRecord(0, 2, "", 40)},
    };
    for (const Case& k : cases) {
        game.ShowChatBubble(k.record.data(), static_cast<int>(k.record.size()));
        EXPECT_EQ(ShownCount(), 1) << k.what;
    }
    game.ShowChatBubble(nullptr, 128);
    // No timer of the table was touched: seat 0's bubble ends on time.
    Advance(5100);
    EXPECT_EQ(ShownCount(), 0);
}

TEST_F(ChatBubbleTest, AThreeChairTableHasNoFourthChair) {
    game.m_seatModel.m_nChairCount = 3;
    Say(3, "hello");
    EXPECT_EQ(ShownCount(), 0);
}

TEST_F(ChatBubbleTest, TheOwnLineWithoutUserIdIsShown) {
    // The chat pane sends the own line with user id 0 (as the empty
    // looker-on slots hold) and the own chair.
    Say(kOwnChair, "mine", 0);
    EXPECT_TRUE(Shown(3));
}

TEST_F(ChatBubbleTest, OfflineFlagsShowTheIconsOfTheirChairs) {
    const int flags[kSeats] = {0, 1, 0, 0};
    game.SetOfflineFlags(flags);
    // Chair 1 is the own seat 3.
    for (int seat = 0; seat < kSeats; ++seat)
        EXPECT_EQ(Visible(game.m_pOfflineIcons[seat]), seat == 3) << seat;
    for (int c = 0; c < kSeats; ++c)
        EXPECT_EQ(static_cast<int>(ReadLe32(info.area.data() + tablestate::kOfflineFlagsOffset + 4 * c)), flags[c]);
    game.QuerySeatStateIfOffline();
    EXPECT_EQ(game.calls, (std::vector<std::string>{"SendSeatStateQuery"}));

    const int others[kSeats] = {7, 0, 0, 1};
    game.SetOfflineFlags(others);
    const bool shown[kSeats] = {false, true, true, false}; // chair 3 at seat 1, chair 0 at seat 2
    for (int seat = 0; seat < kSeats; ++seat)
        EXPECT_EQ(Visible(game.m_pOfflineIcons[seat]), shown[seat]) << seat;
    game.calls.clear();
    game.QuerySeatStateIfOffline();
    EXPECT_TRUE(game.calls.empty());

    // At three chairs, chair 3 has no seat and no icon.
    game.SetOfflineFlags(std::array<int, kSeats>{}.data());
    game.m_seatModel.m_nChairCount = 3;
    const int fourth[kSeats] = {0, 0, 0, 1};
    game.SetOfflineFlags(fourth);
    for (int seat = 0; seat < kSeats; ++seat)
        EXPECT_FALSE(Visible(game.m_pOfflineIcons[seat])) << seat;
}

} // namespace
} // namespace settletest
