// The main frame as a player sees it after a short session: the table on the
// left, four players in the list and the chat with the welcome, chat lines
// and a notice on the right. The records reach the panes the way the
// notification dispatcher hands them on. The picture holds text, whose
// glyphs come from the installed font packages, so it is compared within a
// tolerance; on a difference the actual picture is written beside the test
// binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/MJGameAppEx.h"
#include "app/MainChatView.h"
#include "app/MainFrame.h"
#include "app/MainPlayerView.h"
#include "net/VxlLog.h"
#include "platform/gdi/ImageFile.h"
#include "platform/imaging/Picture.h"
#include "platform/skin/Skin.h"
#include "platform/user/Screen.h"
#include "platform/win.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

// The frame's outer size in the picture.
constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 560;
// A pixel differs when a channel is further off than this; the picture
// passes while at most this share of its pixels (in thousandths) differ,
// room for glyphs rendered by another version of the font packages.
constexpr int kChannelTolerance = 48;
constexpr int kAllowedPerMille = 15;

class TestAppEx : public CMJGameAppEx {
public:
    using CGameApp::m_bOffline;
    using CGameApp::m_cmdLine;
    using CGameApp::m_room;
};

std::string SkinIni(const char* skin) {
    return std::string(QORV_TEST_DATA_DIR) + "/../../res/skins/" + skin + "/skin.ini";
}

void PutWord(std::vector<BYTE>& bytes, size_t offset, int value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<BYTE>(static_cast<unsigned>(value) >> (8 * i));
}

// A chat record: the sender's id and the text at offset 48.
std::vector<BYTE> ChatRecord(int userId, const std::string& text) {
    std::vector<BYTE> bytes(48 + text.size() + 1);
    PutWord(bytes, 0, userId);
    std::memcpy(bytes.data() + 48, text.data(), text.size());
    return bytes;
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int delta = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        most = std::max(most, delta);
    }
    return most;
}

// The pixels further off the golden picture than the tolerance, -1 when the
// golden picture is missing or of another size.
int DifferencesFromGolden(const platform::gdi::Surface& actual, const std::string& name) {
    std::ifstream file(std::string(QORV_TEST_DATA_DIR) + "/golden/" + name + ".png", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    platform::imaging::Picture expected;
    if (bytes.empty() || !expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png) ||
        static_cast<int>(expected.Width()) != actual.Width() || static_cast<int>(expected.Height()) != actual.Height())
        return -1;
    int differences = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            differences += ChannelDistance(expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)),
                                           actual.At(x, y)) > kChannelTolerance;
    return differences;
}

class FrameGolden : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        platform::SetModulePathForTests(folder / "qorv");
        SkinLoad(SkinIni("skin1").c_str(), 1);
        app.m_bOffline = TRUE;
        std::strcpy(app.m_cmdLine.title, "岚驿坊 第3桌");
        app.m_room.title = "岚驿坊";
        app.m_room.location = "休闲区";
        app.m_cmdLine.tableNo = 2;
        VxlLogInit("Game", 0);
    }
    void TearDown() override {
        if (CWnd* main = app.m_pMainWnd)
            main->DestroyWindow();
        app.m_pMainWnd = nullptr;
        VxlLogTerm();
        SkinRelease();
        platform::SetModulePathForTests("");
        displaytest::DisplayTest::TearDown();
    }
    void Seat(int chair, int userId, const char* name, const char* level, int score, int silver) {
        UserRecord* record = app.GetSeatRecord(chair);
        ASSERT_NE(record, nullptr);
        record->userId = userId;
        record->userName = name;
        record->chair = chair;
        record->levelText = level;
        record->score = score;
        record->silver = silver;
    }

    TempFolder folder;
    TestAppEx app;
};

TEST_F(FrameGolden, TheFrameAfterASessionShowsTheTablePlayersAndChat) {
    ASSERT_TRUE(app.CreateMainWindow());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_RESTORE);
    frame->SetWindowPos(nullptr, 0, 0, kFrameWidth, kFrameHeight, SWP_NOZORDER);

    Seat(0, 5001, "东风客", "雀士", 120, 3000);
    Seat(1, 5002, "阿明", "雀豪", 85, 12500);
    Seat(2, 5003, "小林", "新手", -20, 800);
    Seat(3, 5004, "老周", "雀圣", 310, 64000);
    frame->SendMessage(WM_GAME_ENTERED, 0, 0);
    ASSERT_EQ(frame->GetPlayerPane()->GetList().GetItemCount(), 4);

    CMainChatView* chat = frame->GetChatPane();
    ASSERT_NE(chat, nullptr);
    for (const auto& [user, text] : {std::pair{5002, "大家好"}, std::pair{5004, "开始吧"}}) {
        const std::vector<BYTE> record = ChatRecord(user, text);
        chat->OnUserChat(record.data(), static_cast<int>(record.size()));
    }
    chat->AppendLongText("<c=255>【公告】本周末比赛照常进行。\r\n");
    usertest::PumpReady();
    frame->UpdateWindow();
    usertest::PumpReady();

    const platform::gdi::Surface actual = platform::CaptureWindow(frame->m_hWnd);
    ASSERT_GT(actual.Width(), 0);
    const int differences = DifferencesFromGolden(actual, "frame");
    const int allowed = actual.Width() * actual.Height() * kAllowedPerMille / 1000;
    if (differences < 0 || differences > allowed) {
        platform::gdi::SaveSurfacePng(actual, "frame.actual.png");
        ADD_FAILURE() << (differences < 0 ? std::string("no golden picture")
                                          : std::to_string(differences) + " pixels differ")
                      << "; the actual picture is frame.actual.png";
    }
}

} // namespace
