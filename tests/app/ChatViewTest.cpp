// The product's chat pane: the send (interval, echo, the own bubble), the
// "<>" stripping of the bubble text, and the mahjong lines of the pane.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ChatView.h"
#include "app/MJChatView2.h"
#include "client/FacePicker.h"
#include "client/GameFrameWnd.h"
#include "platform/display/Headless.h"
#include "tests/app/PanesTestSupport.h"
#include "tests/client/ChatPaneText.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/platform/TempFolder.h"

namespace {

using panestest::kOwnId;
using panestest::PanesTest;

constexpr int kOtherId = 6002;
constexpr int kLookerId = 6003;

TEST(StripEmptyTags, DropsEveryEmptyPairAndKeepsTheRest) {
    struct Case {
        const char* source;
        size_t destSize;
        const char* expected;
        bool copied;
    };
    const Case cases[] = {
        {"你好", 64, "你好", true},
        {"<>", 64, "", false},
        {"<><><>", 64, "", false},
        {"a<>b<>", 64, "ab", true},
        {"<c=255>红<>字", 64, "<c=255>红字", true},  // other markup stays
        {"<<>>", 64, "<>", true},                     // only directly adjacent pairs go
        {"< >", 64, "< >", true},
        {"x<", 64, "x<", true},                       // a "<" at the end is kept
        {"", 64, "", false},
        {"abcdef", 4, "abc", true},                   // cut to the destination, terminated
        {"<>ab", 2, "a", true},
    };
    for (const Case& c : cases) {
        char dest[64];
        // Each case's destSize counts the terminator, so "abcdef" into 4 bytes keeps "abc", and
        // "<>ab" into 2 keeps just "a" once the pair is dropped; the return value is false
        // whenever nothing is left to copy.
        std::memset(dest, 'Z', sizeof dest);
        // Filling the buffer with 'Z' first means a result left without its terminator would show
        // up as trailing 'Z's in the string check.
        EXPECT_EQ(CChatView::StripEmptyTags(c.source, dest, c.destSize), c.copied) << c.source;
        EXPECT_STREQ(dest, c.expected) << c.source;
    }
}

// A null source still writes an empty terminated string into the destination and reports false,
// and a null destination reports false.
TEST(StripEmptyTags, NullSourceGivesAnEmptyText) {
    char dest[4] = {'Z', 'Z', 'Z', 'Z'};
    EXPECT_FALSE(CChatView::StripEmptyTags(nullptr, dest, sizeof dest));
    EXPECT_STREQ(dest, "");
    EXPECT_FALSE(CChatView::StripEmptyTags("abc", nullptr, 4));
}

// Counts the hand-start lines the welcome asks for.
class CTestChatView : public CChatView {
public:
    void ShowRoundStart() override {
        ++roundStarts;
        // Calling the base keeps the real hand-start line, so the counter only observes it.
        CChatView::ShowRoundStart();
    }
    int roundStarts = 0;
};

class ChatView : public PanesTest {
protected:
    void SetUp() override {
        PanesTest::SetUp();
        app.Seat(0, kOwnId, "自己");
        app.Seat(1, kOtherId, "阿明");
        app.Looker(0, kLookerId, "看客", 0);
        view = MakePane<CTestChatView>(CRect(1, 1, 299, 199));
        ASSERT_NE(view, nullptr);
        main.chat = view;
    }
    std::string DisplayText() { return chattest::DisplayText(*view); }
    std::string InputText() { return chattest::InputText(*view); }
    void Send(const char* text) {
        view->GetInputBox().SetWindowText(text);
        // The Enter key of the input box.
        view->SendMessage(WM_COMMAND, MAKEWPARAM(CHAT_INPUT_ID, 0), 0);
    }
    // The colour of the first character of the part in the display.
    COLORREF ColorOf(const std::string& part) {
        // The text is read and searched first so that a part that is not shown returns CLR_INVALID
        // before any selection is made.
        const size_t at = DisplayText().find(part);
        if (at == std::string::npos)
            return CLR_INVALID;
        // Positions count characters: a GBK pair is one.
        long position = 0;
        const std::string text = DisplayText();
        // For a display text " 我说: 大家好", "大家好" starts at byte 7, but each lead byte of 0x81 or
        // more skips its partner, so the loop ends with position 5.
        for (size_t i = 0; i < at; ++i, ++position)
            if (static_cast<unsigned char>(text[i]) >= 0x81)
                ++i;
        CRichChatCtrl& display = view->GetDisplay();
        display.SetSel(position, position + 1);
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        display.GetSelectionCharFormat(format);
        return format.crTextColor;
    }
    // These are the requests with code 201210, in the order they were sent, which is the code each
    // send in these tests is expected to use.
    std::vector<panestest::SentRequest> Chats() { return app.request.Of(201210); }

    CTestChatView* view = nullptr;
};

TEST_F(ChatView, SendTellsTheServerEchoesAndShowsTheOwnBubble) {
    Send("大家好<>");
    ASSERT_EQ(Chats().size(), 1u);
    // The server gets the text as typed, "<>" included, while the bubble record below carries it
    // stripped.
    EXPECT_EQ(Chats()[0].Text(48), "大家好<>");
    EXPECT_TRUE(app.request.Of(201211).empty()) << "the product's send is the loud one";
    EXPECT_NE(DisplayText().find(" 我说: 大家好"), std::string::npos) << DisplayText();
    EXPECT_EQ(ColorOf("大家好"), CChatView::kOwnTextColor);
    EXPECT_EQ(InputText(), "");

    ASSERT_EQ(app.game.bubbles.size(), 1u);
    const std::vector<BYTE>& bubble = app.game.bubbles[0];
    // The bubble is a 128-byte record: the chair is a little-endian word at offset 12, the
    // stripped text starts at 48, and byte 111 stays zero.
    ASSERT_EQ(bubble.size(), 128u);
    EXPECT_EQ(ReadLe32(bubble.data() + 12), 0u) << "the own chair";
    EXPECT_STREQ(reinterpret_cast<const char*>(bubble.data() + 48), "大家好");
    EXPECT_EQ(bubble[111], 0);
}

TEST_F(ChatView, TheOwnChairGoesIntoTheBubbleRecord) {
    // Seating the own player in chair 2 shows that the chair written at offset 12 is the own chair
    // and not a fixed 0.
    app.Seat(0, kOtherId, "阿明");
    app.Seat(2, kOwnId, "自己");
    app.SetOwn(2, FALSE);
    Send("三号位");
    ASSERT_EQ(app.game.bubbles.size(), 1u);
    EXPECT_EQ(ReadLe32(app.game.bubbles[0].data() + 12), 2u);
}

TEST_F(ChatView, LinesCloserThanTwoSecondsAreIgnoredAndStayInTheBox) {
    Send("一");
    // At 1999 ms the second line is refused and stays in the input box; one more millisecond
    // reaches the two-second interval and the same line goes out.
    clock->Advance(1999);
    Send("二");
    EXPECT_EQ(Chats().size(), 1u);
    EXPECT_EQ(InputText(), "二");
    EXPECT_EQ(DisplayText().find("二"), std::string::npos);
    clock->Advance(1);
    Send("二");
    ASSERT_EQ(Chats().size(), 2u);
    EXPECT_EQ(Chats()[1].Text(48), "二");
}

TEST_F(ChatView, NothingTypedSendsNothing) {
    Send("");
    EXPECT_TRUE(app.request.sent.empty());
    EXPECT_TRUE(app.game.bubbles.empty());
}

TEST_F(ChatView, EmptyPairsOnlyAreSentAndShownButNoBubble) {
    // "<><>" strips to nothing, so StripEmptyTags returns false: the raw text is still sent and
    // the " 我说: " echo appears, but no bubble is made.
    Send("<><>");
    ASSERT_EQ(Chats().size(), 1u);
    EXPECT_EQ(Chats()[0].Text(48), "<><>");
    EXPECT_NE(DisplayText().find(" 我说: "), std::string::npos);
    EXPECT_TRUE(app.game.bubbles.empty());
}

TEST_F(ChatView, ALookerOnChatsWithoutBubble) {
    app.SetOwn(0, TRUE);
    Send("看看");
    EXPECT_EQ(Chats().size(), 1u);
    EXPECT_NE(DisplayText().find(" 我说: 看看"), std::string::npos);
    EXPECT_TRUE(app.game.bubbles.empty());
}

TEST_F(ChatView, AHighlightedUsersLineStandsOutInRed) {
    app.GetSeatRecord(0)->flags = 0x1000;
    Send("醒目");
    EXPECT_EQ(ColorOf("醒目"), static_cast<COLORREF>(255));
}

TEST_F(ChatView, ALineThatDidNotGoOutStaysWithoutEchoOrBubble) {
    // With sends off, the request is recorded but fails, so the text stays and nothing is echoed;
    // because the retry comes with no clock advance, the two entries in Chats() show that the
    // failure did not start the interval.
    app.request.sends = FALSE;
    Send("失败");
    EXPECT_EQ(InputText(), "失败");
    EXPECT_EQ(DisplayText().find("失败"), std::string::npos);
    EXPECT_TRUE(app.game.bubbles.empty());
    app.request.sends = TRUE;
    Send("失败");
    EXPECT_EQ(Chats().size(), 2u) << "a failed send does not start the interval";
}

TEST_F(ChatView, TheInputTakesAtMost42Bytes) {
    // The limit sits on the input box's first child edit window, so the test asks that window and
    // not the box itself.
    HWND edit = ::GetWindow(view->GetInputBox().m_hWnd, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(::SendMessage(edit, EM_GETLIMITTEXT, 0, 0), CChatView::kInputLimit);
}

TEST_F(ChatView, PlayerStartedAndLookPermissionLines) {
    BYTE started[4] = {};
    // The player-started record is one little-endian user id; the pane looks the name up from the
    // seats (6002 is seated as "阿明").
    WriteLe32(started, kOtherId);
    view->ShowPlayerStarted(started, sizeof started);
    EXPECT_NE(DisplayText().find(" 阿明 已经开始"), std::string::npos) << DisplayText();
    EXPECT_EQ(ColorOf("阿明 已经开始"), CMJGameChatView::kPlayerStartedColor);

    // The first word names who grants permission (the own id, shown as "自己"), the fifth names the
    // looker, and the sixth is 1 to allow or 0 to forbid.
    const int allow[6] = {kOwnId, 12, 3, 0, kLookerId, 1};
    view->ShowLookPermission(allow);
    const int forbid[6] = {kOwnId, 12, 3, 0, kLookerId, 0};
    view->ShowLookPermission(forbid);
    const std::string text = DisplayText();
    EXPECT_NE(text.find(" 自己允许看客看牌 "), std::string::npos) << text;
    EXPECT_NE(text.find(" 自己禁止看客看牌 "), std::string::npos) << text;
    EXPECT_EQ(ColorOf("自己允许"), CMJGameChatView::kLookPermissionColor);
}

TEST_F(ChatView, ShortRecordsWriteNoLine) {
    const std::string before = DisplayText();
    BYTE shortRecord[20] = {};
    // A record of 3 bytes is shorter than the 4-byte id and is ignored, and so is a null record.
    view->ShowPlayerStarted(shortRecord, 3);
    view->ShowPlayerStarted(nullptr, 4);
    // A 20-byte record is shorter than the six 4-byte words a permission line reads (24 bytes), so
    // it writes nothing.
    view->ShowLookPermission(shortRecord, sizeof shortRecord);
    view->ShowLookPermission(static_cast<const int*>(nullptr));
    EXPECT_EQ(DisplayText(), before);
}

TEST_F(ChatView, WelcomeShowsTheHandStartOnlyWhileAHandRuns) {
    // With no start words set, no hand is running and the welcome shows no hand-start line; after
    // the words are set, the same message shows one.
    view->SendMessage(WM_GAME_ENTERED, 0, 0);
    EXPECT_EQ(view->roundStarts, 0);
    app.SetStartWords({{8, 2}, {14, 1}});
    view->SendMessage(WM_GAME_ENTERED, 0, 0);
    EXPECT_EQ(view->roundStarts, 1);
}

// Without the safe box (a room without it, or a looker-on) the emoticon
// button still sits right of the input box, and the player's click on it
// opens the emoticon picker.
TEST_F(ChatView, TheEmoticonButtonSitsBesideTheInputWithoutTheSafeBox) {
    ASSERT_FALSE(view->IsSafeBoxMode());
    const auto inView = [this](CWnd& control) {
        CRect rect;
        control.GetWindowRect(&rect);
        view->ScreenToClient(&rect);
        return rect;
    };
    const CRect face = inView(view->GetFaceButton());
    const CRect input = inView(view->GetInputBox());
    CRect client;
    view->GetClientRect(&client);
    EXPECT_FALSE(face.IsRectEmpty());
    // The face button takes up the strip from the input box's right edge to the pane's right edge,
    // at the input's height.
    EXPECT_EQ(face.left, input.right);
    EXPECT_EQ(face.right, client.right);
    EXPECT_EQ(face.Height(), input.Height());

    CRect screen;
    view->GetFaceButton().GetWindowRect(&screen);
    // The click goes through the headless display at the button's screen centre, and PumpReady
    // lets the pane handle it before the picker is checked.
    platform::headless::Click(screen.CenterPoint().x, screen.CenterPoint().y);
    usertest::PumpReady();
    ASSERT_NE(view->GetFacePicker(), nullptr);
    EXPECT_TRUE(view->GetFacePicker()->IsWindowVisible());
}

// A 20 x 20 face picture.
std::string FaceBmp() {
    // The bitmap is 20 x 20 at 24 bits, every pixel the same colour, enough for the picker to load
    // face 3.
    const imaging_test::Bytes bytes =
        imaging_test::MakeBmp(20, 20, 24, {}, std::vector<uint32_t>(20 * 20, 0x2040C0));
    return std::string(bytes.begin(), bytes.end());
}

// Beside the input and in safe-box mode, the picker a click on the face
// button opens shows on the screen right above the button (not clipped
// inside the pane), and a click on a face there sends it.
TEST_F(ChatView, TheFacePickerShowsAboveTheFaceButtonAndAClickedFaceIsSent) {
    TempFolder faces;
    faces.Write("3.bmp", FaceBmp());
    view->SetFaceFolder((faces.Path() + "/").c_str());
    for (const BOOL safeBox : {FALSE, TRUE}) {
        SCOPED_TRACE(safeBox ? "safe-box mode" : "beside the input");
        view->SetSafeBoxMode(safeBox);
        // Advancing by the send interval before each round keeps the previous round's face send
        // from blocking this one, and clearing the sent list lets each round expect exactly one
        // request.
        clock->Advance(CGameChatView::kSendIntervalMs);
        app.request.sent.clear();
        usertest::PumpReady();
        CRect button;
        view->GetFaceButton().GetWindowRect(&button);
        platform::headless::Click(button.CenterPoint().x, button.CenterPoint().y);
        usertest::PumpReady();
        CFacePicker* picker = view->GetFacePicker();
        ASSERT_TRUE(picker->GetSafeHwnd());
        ASSERT_TRUE(picker->IsWindowVisible());
        // The picker is 240 wide and 24 tall and ends at the button's top; beside the input its
        // right edge lines up with the button's right edge, and in safe-box mode its left edge
        // lines up with the button's left edge.
        const int left = safeBox ? button.left : button.right - 240;
        CRect shown;
        picker->GetWindowRect(&shown);
        EXPECT_EQ(shown, CRect(left, button.top - 24, left + 240, button.top));

        // The face's control id is its file number, so face 3 comes from "3.bmp" and is sent as
        // "<><z=3>".
        const HWND face = ::GetDlgItem(picker->m_hWnd, 3);
        CRect faceRect;
        ::GetWindowRect(face, &faceRect);
        // WindowFromPoint proves the face is on top at that spot, so the click below really
        // reaches it rather than a pane that clips the picker.
        EXPECT_EQ(::WindowFromPoint(faceRect.CenterPoint()), face)
            << "the face is what the screen shows there";
        platform::headless::Click(faceRect.CenterPoint().x, faceRect.CenterPoint().y);
        usertest::PumpReady();
        EXPECT_FALSE(picker->IsWindowVisible());
        ASSERT_EQ(Chats().size(), 1u);
        EXPECT_EQ(Chats()[0].Text(48), "<><z=3>");
    }
}

TEST_F(ChatView, TheSpareChatPaneIsWhite) {
    auto* spare = MakePane<CMJChatView2>(CRect(300, 0, 400, 100));
    ASSERT_NE(spare, nullptr);
    CClientDC dc(spare);
    // The erase is sent by hand with a client DC so the pixel can be read from that same DC right
    // after.
    spare->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
    EXPECT_EQ(::GetPixel(dc.m_hDC, 10, 10), RGB(255, 255, 255));
}

} // namespace
