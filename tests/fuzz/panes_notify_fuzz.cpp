// The platform's and the product's notifications on arbitrary payloads,
// through the product's notification sink to the real panes of a running
// main window: the product's application with its main window made as at
// start-up (offline, so that no hall is told; the skin the program ships;
// the table's art in the program folder), entered as after a successful
// enter. The notifications reach the chat pane, the player list, the advert
// pane's per-hand scores, the table pane and its game object, the safe box's
// lines and the exit popups.
//
// Besides notifications an input may hold three steps of the session (see
// kNextReply): the answers the server gives to the requests that wait for
// one, the silver check before a hand and the chat pane's one-click set of
// the carried silver, so that the safe box's replies reach their texts.
//
// The input is a run of records as NotifyRecords.h describes. Before each
// input the players sit as at the start, the game information holds no hand,
// the panes are filled again as at the welcome (the chat pane emptied, the
// advert pane as a client entering a running game with no hand played sees
// it) and popups left open are closed. After each record the main window
// and its panes must still be there and every list hold no more rows than
// the table has people.
//
// No page leaves the machine: every web transfer goes to a proxy on a
// closed local port, and no outside browser opens.
//
// The seed corpus (corpus/panes_notify/) is written by this program with the
// environment variable QORV_PANES_NOTIFY_CAPTURE=<folder>: the table's
// recorded notifications of corpus/table_notify/ that reach the panes, the
// chat line and the call as the server forwards them (the client's own
// requests, the machine identifier blanked), the other notifications from
// their documented layouts, and each of them with one word of its layout set
// to 0, -1, the smallest and the largest int.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AdvertBetViewEx.h"
#include "app/MJGameAppEx.h"
#include "app/MJGameNotifyEx.h"
#include "app/MainFrame.h"
#include "app/PlayerView.h"
#include "client/GameChatView.h"
#include "client/GameFrameWnd.h"
#include "client/GamePlayerView.h"
#include "client/GameSession.h"
#include "client/HallRecords.h"
#include "client/SafeBoxFlow.h"
#include "client/TrayPopupDlg.h"
#include "net/LittleEndian.h"
#include "net/VxlLog.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/skin/Skin.h"
#include "platform/sound/AudioOutput.h"
#include "platform/web/Shell.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/TableState.h"
#include "tests/fuzz/NotifyRecords.h"
#include "tests/fuzz/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using notifyfuzz::Notice;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// ---- Steps of the session that are not notifications.
// The answer to the next request that waits for one: word 0 the reply code,
// the rest its data. Requests without a queued answer fail as on a closed
// connection.
constexpr DWORD kNextReply = 1;
// The silver check the table makes before a hand (request 201161).
constexpr DWORD kSilverCheck = 2;
// The chat pane's one-click set of the carried silver to word 0.
constexpr DWORD kSetCarriedSilver = 3;

constexpr DWORD kCodes[] = {
    // The platform's notifications.
    211030, 211000, 201210, 211200, 201200, 211025, 211020, 211110, 211130, 211132, 211134, 211136, 211137, 211138,
    211410, 211420, 211700, 211900, 211011, 211010, 211028,
    // The mahjong level's that reach the panes: the hand's start and result,
    // a player ready, a look-at-cards request, a look-on permission, the
    // ranking page.
    211040, 211080, 201160, 221050, 221160, 211400,
    // The product's own.
    400006, 400007, 400008,
    // The session's steps.
    kNextReply, kSilverCheck, kSetCarriedSilver,
};

constexpr int kOwnId = 6001;
constexpr int kRoomId = 12;
constexpr int kTableNo = 3;
constexpr int kOwnChair = 0;
constexpr int kPlayers = 4;
constexpr int kLookerId = 6101;
constexpr int kStartSilver = 5000;
constexpr int kSafeBoxRoomOption = 0x1000000;
constexpr int kSafeBoxOptionBit = 4;
constexpr size_t kResultRecordBytes = 1764 + 4 * 172;

// Requests as the server would answer them: a queued answer for a request
// that waits, otherwise the closed connection's failure. Every request is
// kept while `keep` is set (the capture of the chat and call records).
class ScriptedSession : public CMJGameRequestEx {
public:
    BOOL SendRequest(std::string& errorText, DWORD code, const BYTE* data, size_t length, GameReply& reply,
                     BOOL wait) override {
        if (keep)
            sent.push_back({code, std::string(reinterpret_cast<const char*>(data), length)});
        if (!wait || replies.empty())
            return CMJGameRequestEx::SendRequest(errorText, code, data, length, reply, wait);
        reply = std::move(replies.front());
        replies.pop_front();
        return TRUE;
    }

    std::deque<GameReply> replies;
    bool keep = false;
    std::vector<Notice> sent;
};

class FuzzApp : public CMJGameAppEx {
public:
    FuzzApp() {
        m_bOffline = TRUE; // no hall to announce the window to
        m_cmdLine.userId = kOwnId;
        m_cmdLine.roomId = kRoomId;
        m_cmdLine.tableNo = kTableNo;
        m_cmdLine.chairNo = kOwnChair;
        std::snprintf(m_cmdLine.title, sizeof m_cmdLine.title, "%s", "岚驿坊 第4桌");
        // A room with the safe box, so that its flows run.
        m_room.optionBits |= kSafeBoxOptionBit;
        m_room.roomOptions |= kSafeBoxRoomOption;
        m_startCmdLine = m_cmdLine;
        m_startRoom = m_room;
        m_startTable = m_table;
    }
    CGameSession* GetSession() override { return &session; }

    // The command line and room as at the start (a random table or a table
    // change moves the own player).
    void RestoreStart() {
        m_cmdLine = m_startCmdLine;
        m_room = m_startRoom;
        m_table = m_startTable;
    }

    ScriptedSession session;

private:
    HallCmdLine m_startCmdLine;
    RoomRecord m_startRoom;
    TableRecord m_startTable;
};

class Panes {
public:
    bool Start() {
        if (fuzzfolder::MakeProgramFolder("panes-notify").empty())
            return false;
        SkinLoad(QORV_SOURCE_DIR "/res/skins/skin1/skin.ini", 1);
        CGameApp::BoxHandlers().notice = [](const GameNotice&) {};
        CGameApp::BoxHandlers().systemBox = [](const std::string&, UINT) { return IDOK; };
        CGameApp::BoxHandlers().messageBox = [](const std::string&, const std::string&, const std::string&, int&,
                                                UINT) { return IDOK; };
        // The protection card's answer is typed at once.
        CSafeBoxFlow::Prompt() = [](int, int& answer) {
            answer = 4321;
            return TRUE;
        };
        SeatPlayers();
        if (!m_app.CreateMainWindow())
            return false;
        m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
        if (m_frame == nullptr || m_frame->GetChatView() == nullptr || m_frame->GetPlayerView() == nullptr ||
            m_frame->GetAdvertBetViewEx() == nullptr || m_frame->GetTableView() == nullptr)
            return false;
        m_frame->SendMessage(WM_GAME_ENTERED, 0, 0);
        Run(100);
        return true;
    }

    // The players as they sat down at the start, no hand, the panes filled
    // again, no popup open.
    void Reset() {
        m_app.session.replies.clear();
        m_app.RestoreStart();
        m_app.SetRankingPage("");
        SeatPlayers();
        std::memset(m_app.GetGameDataBuffer(), 0, m_app.GetGameDataBufferSize());
        std::vector<BYTE> noResult(kResultRecordBytes);
        m_app.GetGameInfo()->StoreResultRecord(noResult.data(), static_cast<int>(noResult.size()));
        if (GameTablePane* table = m_frame->GetTableView())
            table->ResetTable();
        m_app.GetGame()->ResetTable();
        ClosePopups();
        if (CWnd* chat = dynamic_cast<CWnd*>(m_frame->GetChatView()))
            chat->SendMessage(WM_CHAT_CLEAR, 0, 0);
        if (CWnd* players = m_frame->GetRightPane(CMJGameFrameWnd::kPlayerRow))
            players->SendMessage(WM_GAME_ENTERED, 0, 0);
        // As for a client entering a running game: the totals and the hands
        // played come from the game information (none here).
        if (CAdvertBetViewEx* advert = m_frame->GetAdvertBetViewEx()) {
            m_app.SetEnteredRunningGame(TRUE);
            advert->SendMessage(WM_GAME_ENTERED, 0, 0);
            m_app.SetEnteredRunningGame(FALSE);
        }
        Run(0);
    }

    void Handle(DWORD code, const BYTE* payload, int length) {
        const PayloadWords words(payload, length);
        switch (code) {
        case kNextReply: {
            GameReply reply;
            reply.code = static_cast<DWORD>(words.Word(0));
            if (length > 4)
                reply.data.assign(payload + 4, payload + length);
            m_app.session.replies.push_back(std::move(reply));
            break;
        }
        case kSilverCheck: {
            std::string error;
            m_app.GetSession()->CheckSilverLimits(error);
            break;
        }
        case kSetCarriedSilver:
            if (auto* chat = dynamic_cast<CGameChatView*>(m_frame->GetChatView()))
                chat->SetCarriedSilver(words.Word(0));
            break;
        default:
            m_app.GetNotifyHandler()->DispatchNotification(code, payload, length);
            break;
        }
    }

    // The windows run for the time, in one step of the clock.
    void Run(uint64_t ms) {
        m_clock->Advance(ms);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    // The main window and its panes are still there, and the lists hold no
    // more rows than the table has people.
    void CheckPanes() {
        Check(AfxGetMainWnd() == m_frame && ::IsWindow(m_frame->m_hWnd));
        CAdvertBetViewEx* advert = m_frame->GetAdvertBetViewEx();
        Check(advert != nullptr && m_frame->GetChatView() != nullptr && m_frame->GetTableView() != nullptr);
        auto* players = dynamic_cast<CGamePlayerView*>(m_frame->GetPlayerView());
        Check(players != nullptr);
        Check(players->GetList().GetItemCount() <= CGameApp::kChairs + CGameApp::kLookers);
        Check(advert->GetList().GetItemCount() <= CGameApp::kChairs);
        Check(m_app.GetChairNo() >= 0 && m_app.GetChairNo() < CGameApp::kChairs);
    }

    // ---- Capture of the seed corpus.
    // The chat line and the call as the server forwards them: the client's
    // own requests, the machine identifier blanked.
    std::vector<Notice> OwnRequests() {
        m_app.session.keep = true;
        m_app.GetSession()->SendChatText("今天手气不错<><z=3>");
        m_app.GetSession()->CallUser(kOwnId + 2);
        m_app.session.keep = false;
        std::vector<Notice> sent = std::move(m_app.session.sent);
        for (Notice& n : sent)
            if (n.code == NOTIFY_CHAT_TEXT && n.data.size() >= 48)
                std::fill(n.data.begin() + 16, n.data.begin() + 48, '\0');
        return sent;
    }

private:
    // Reads words of a payload of any length (0 past its end).
    class PayloadWords {
    public:
        PayloadWords(const BYTE* data, int length) : m_data(data), m_length(length) {}
        int Word(int index) const {
            return m_data != nullptr && 4 * index + 4 <= m_length ? static_cast<int>(ReadLe32(m_data + 4 * index))
                                                                  : 0;
        }

    private:
        const BYTE* m_data;
        int m_length;
    };

    // Four players at the own table, the own player at chair 0, one
    // looker-on watching chair 1.
    void SeatPlayers() {
        for (int chair = 0; chair < CGameApp::kChairs; ++chair) {
            UserRecord& seat = *m_app.GetSeatRecord(chair);
            seat = UserRecord{};
            if (chair >= kPlayers)
                continue;
            seat.userId = kOwnId + chair;
            seat.userName = "玩家" + std::to_string(chair);
            seat.tableNo = kTableNo;
            seat.chair = chair;
            seat.silver = kStartSilver;
            seat.score = 100 * chair;
            seat.levelText = "新手";
        }
        for (int slot = 0; slot < CGameApp::kLookers; ++slot)
            *m_app.GetLookerRecord(slot) = UserRecord{};
        UserRecord& looker = *m_app.GetLookerRecord(0);
        looker.userId = kLookerId;
        looker.userName = "旁观者";
        looker.tableNo = kTableNo;
        looker.chair = 1;
        looker.lookOn = 1;
    }

    // Popups still sliding (exit requests, look-at-cards requests) go as
    // their windows would after their show time.
    void ClosePopups() {
        std::vector<HWND> popups;
        for (HWND wnd = ::GetWindow(m_frame->m_hWnd, GW_HWNDFIRST); wnd != nullptr;
             wnd = ::GetWindow(wnd, GW_HWNDNEXT))
            if (dynamic_cast<CTrayPopupDlg*>(CWnd::FromHandlePermanent(wnd)) != nullptr)
                popups.push_back(wnd);
        for (HWND wnd : popups)
            ::DestroyWindow(wnd);
    }

    platform::ScopedVirtualClock m_clock{1000};
    FuzzApp m_app;
    CMainFrame* m_frame = nullptr;
};

Panes* g_panes = nullptr;

// ---- The seed corpus.

using notifyfuzz::FirstWords;
using notifyfuzz::Records;
using notifyfuzz::WordsPayload;
using notifyfuzz::WriteExtremeSeeds;
using notifyfuzz::WriteSeed;

// A seat entry of the own table for a new player at the chair.
std::string SeatEntryPayload(int userId, int chair, int table, size_t bytes) {
    SeatEntry entry;
    entry.userId = userId;
    entry.tableNo = table;
    entry.chair = chair;
    entry.portrait = 3;
    entry.userName = "新来的";
    entry.silver = 800;
    entry.score = 12;
    std::string out(bytes, '\0');
    entry.Encode(reinterpret_cast<BYTE*>(out.data()));
    return out;
}

// The seats of a random table (211028: word 1 the table, word 2 the count,
// the user ids from word 3) or of a table change (211700: word 2 the table,
// word 3 the own chair, word 4 the count): a head, then the entries.
std::string SeatsPayload(DWORD code, int table, int count) {
    std::string out = code == NOTIFY_RANDOM_TABLE
                          ? WordsPayload({kRoomId, table, count, kOwnId, kOwnId + 1, kOwnId + 2, kOwnId + 3},
                                         CGameApp::kSeats211028EntriesAt)
                          : WordsPayload({kOwnId, kRoomId, table, kOwnChair, count}, CGameApp::kSeats211700EntriesAt);
    for (int chair = 0; chair < count; ++chair)
        out += SeatEntryPayload(kOwnId + chair, chair, table, SeatEntry::kSize);
    return out;
}

std::string TextAt(std::string payload, size_t at, const std::string& text) {
    if (payload.size() < at + text.size() + 1)
        payload.resize(at + text.size() + 1, '\0');
    payload.replace(at, text.size(), text);
    return payload;
}

int Capture(const std::string& folder) {
    fs::create_directories(folder);
    const std::span<const DWORD> codes(kCodes);
    // The table's recorded notifications that reach the panes.
    std::vector<Notice> recorded;
    for (const auto& file : fs::directory_iterator(QORV_SOURCE_DIR "/tests/fuzz/corpus/table_notify")) {
        const std::string name = file.path().filename().string();
        if (name.find("-one-") == std::string::npos && name.rfind("own-", 0) != 0)
            continue;
        const std::vector<Notice> run =
            notifyfuzz::ReadRecords(notifyfuzz::kTableCodes, notifyfuzz::ReadFile(file.path().string()));
        if (run.size() != 1 || notifyfuzz::CodeIndex(codes, run[0].code) < 0)
            continue;
        WriteSeed(folder, "table-" + name, Records(codes, run, 5));
        recorded.push_back(run[0]);
    }
    std::vector<Notice> own = g_panes->OwnRequests();

    // The others from their layouts.
    const Notice start{211040, WordsPayload({}, tablestate::kStartRecordBytes)};
    auto startOfHand = [](int hand, int silverGame) {
        std::string record(tablestate::kStartRecordBytes, '\0');
        record = notifyfuzz::WithWord(record, 8, hand);
        record = notifyfuzz::WithWord(record, 9, 50);
        record = notifyfuzz::WithWord(record, 10, 5);
        record = notifyfuzz::WithWord(record, 21, silverGame);
        return Notice{211040, record};
    };
    // A result: two chairs counted, their old scores and silver, the changes
    // of the hand in points and in silver, chair 1 won.
    std::string result(kResultRecordBytes, '\0');
    for (const auto& [word, value] :
         std::initializer_list<std::pair<int, int>>{{2, 2}, {40, 100}, {41, 200}, {48, kStartSilver},
                                                    {49, kStartSilver}, {72, -8}, {73, 8}, {80, -80}, {81, 80},
                                                    {96, 1}, {97, 2}, {166, 1}})
        result = notifyfuzz::WithWord(result, word, value);
    result = TextAt(result, 416, "新手");
    const Notice roundResult{211080, result};
    // Scores: one entry for the own player.
    std::string scores = WordsPayload({1}, 20 + 52);
    scores = notifyfuzz::WithWord(scores, 5, kOwnId);
    scores = notifyfuzz::WithWord(scores, 7, 300);
    scores = notifyfuzz::WithWord(scores, 8, 6000);
    scores = notifyfuzz::WithWord(scores, 9, 2);
    scores = TextAt(scores, 40, "高手");
    std::string amulet = WordsPayload({1, kOwnId + 1, kOwnId + 2}, 68);
    amulet = notifyfuzz::WithWord(amulet, 9, 40);
    amulet = notifyfuzz::WithWord(amulet, 10, 60);

    struct Layout {
        Notice notice;
        std::vector<int> words; // the words the handlers read
        std::vector<Notice> before = {};
    };
    const std::vector<Layout> layouts = {
        {{211030, scores}, {0, 5, 7, 8, 9}},
        {{211000, WordsPayload({kOwnId + 2, 2, 1, 0, 0, -40, -200}, 28)}, FirstWords(7)},
        {{211200, TextAt(WordsPayload({kOwnId + 1, 0, 8}, 36), 36, "系统消息")}, {0, 2}},
        {{211200, TextAt(WordsPayload({0, 0, 2}, 36), 36, "<c=255>公告")}, {2}},
        {{211025, WordsPayload({7}, 4)}, {0}},
        {{211020, WordsPayload({kLookerId}, 4)}, {0}},
        {{211110, WordsPayload({kOwnId + 1}, 4)}, {0}},
        {{211130, WordsPayload({kOwnId + 1}, 4)}, {0}},
        {{211132, WordsPayload({kOwnId + 1}, 4)}, {0}},
        {{211134, WordsPayload({kOwnId + 1, 0, 0, 16}, 16)}, {0, 3}},
        {{211136, WordsPayload({0, 0, 16}, 12)}, {2}},
        {{211137, WordsPayload({0, 0, 2, 0, 0, 0, 0, 830, 1400, 0, 0, 0, 0, 0, 0, 1200, 2330}, 4 * 23)},
         {2, 7, 8, 15, 16}},
        {{211138, TextAt(WordsPayload({0, 0}, 8), 8, "服务器将在十分钟后维护")}, {0, 1}},
        {{211410, TextAt(WordsPayload({}, 32), 32, "本局结束|http://127.0.0.1/score.htm")}, {0}},
        {{211420, WordsPayload({kOwnId + 1, 1, 1, 300, 5300, 200}, 24)}, FirstWords(6)},
        {{211420, WordsPayload({kOwnId, 0, 2, 300, 4700, 0}, 24)}, FirstWords(6)},
        {{211700, SeatsPayload(NOTIFY_TABLE_CHANGED, kTableNo + 1, 4)}, {2, 3, 4, 17 + 3, 17 + 4}},
        {{211900, amulet}, {0, 1, 9}},
        {{211011, SeatEntryPayload(kOwnId + 5, 2, kTableNo, SeatEntry::kSize)}, {0, 3, 4, 6, 21, 22, 23}},
        {{211010, WordsPayload({kOwnId + 3, 3, 0, 0, 0, 0, 0, kTableNo}, 32)}, {0, 1, 7}},
        {{211028, SeatsPayload(NOTIFY_RANDOM_TABLE, 7, 4)}, {1, 2, 3, 16 + 3, 16 + 4}},
        {start, {8, 9, 10, 11, 14, 21}},
        {roundResult, {0, 2, 40, 41, 48, 49, 72, 73, 80, 81, 96, 165, 166, 181}, {startOfHand(3, 0)}},
        {roundResult, {48, 49, 80, 81}, {startOfHand(7, 1)}},
        {{201160, WordsPayload({kOwnId + 1, 0, 0, 1}, 16)}, {0, 3}},
        {{221050, WordsPayload({kLookerId, 0, 0, 1}, 16)}, {0}},
        {{221160, WordsPayload({kOwnId + 1, 0, 0, 1, kLookerId, 1}, 24)}, {0, 4, 5}},
        {{211400, TextAt(WordsPayload({}, 32), 32, "http://127.0.0.1/rank.htm")}, {0}},
        {{400006, TextAt(WordsPayload({kOwnId + 2}, 80), 16, "家里有事")}, {0}},
        {{400007, WordsPayload({kOwnId + 1, 0, 0, 0, kOwnId + 2, 1}, 24)}, {0, 4, 5}},
        {{400008, WordsPayload({0, 1, 0, 1}, 16)}, FirstWords(4)},
    };
    int written = 0;
    for (const Layout& layout : layouts) {
        const std::string name = "layout-" + std::to_string(layout.notice.code) + "-" + std::to_string(written++);
        std::vector<Notice> run = layout.before;
        run.push_back(layout.notice);
        WriteSeed(folder, name, Records(codes, run, 5));
        WriteExtremeSeeds(folder, name, codes, layout.before, layout.notice, layout.words, 5);
    }
    for (const Notice& n : own) {
        const int index = notifyfuzz::CodeIndex(codes, n.code);
        if (index < 0)
            continue;
        const std::string name = "own-" + std::to_string(n.code);
        WriteSeed(folder, name, Records(codes, {n}, 5));
        // Who spoke or called, the chair, whom.
        WriteExtremeSeeds(folder, name, codes, {}, n, n.code == NOTIFY_CHAT_TEXT ? std::vector<int>{0, 3}
                                                                                  : std::vector<int>{0, 4, 5}, 5);
    }
    // The recorded round starts and results with the words the panes read.
    for (const Notice& n : recorded) {
        const std::string name = "table-" + std::to_string(n.code);
        if (n.code == 211040)
            WriteExtremeSeeds(folder, name, codes, {}, n, {8, 9, 10, 11, 21}, 5);
        if (n.code == 211080)
            WriteExtremeSeeds(folder, name, codes, {start}, n, {2, 40, 48, 72, 80, 165, 181}, 5);
    }

    // The session's steps: the silver check finds too little silver and the
    // safe box is offered; the one-click set takes from the box, the server
    // answers the take with each of its refusals.
    const Notice noProtection{kNextReply, WordsPayload({static_cast<int>(CSafeBoxFlow::kNoProtectionCode)}, 4)};
    const Notice tooLow{kNextReply, WordsPayload({210090, 0, 800, 1000}, 16)};
    const Notice tooHigh{kNextReply, WordsPayload({210091, 0, 90000, 50000}, 16)};
    const Notice check{kSilverCheck, std::string()};
    const Notice take{kSetCarriedSilver, WordsPayload({kStartSilver + 1000}, 4)};
    const Notice deposit{kSetCarriedSilver, WordsPayload({kStartSilver - 1000}, 4)};
    WriteSeed(folder, "session-too-low", Records(codes, {tooLow, noProtection, check}, 5));
    WriteSeed(folder, "session-too-high", Records(codes, {tooHigh, check}, 5));
    WriteExtremeSeeds(folder, "session-silver-check", codes, {}, tooLow, {2, 3, 4}, 5);
    for (const int refusal : {60086, 211425, 60005, 1011, 60029, 10}) {
        const Notice answer{kNextReply, WordsPayload({refusal, 3000, 5000}, 12)};
        const std::string name = "session-take-" + std::to_string(refusal);
        WriteSeed(folder, name, Records(codes, {noProtection, answer, take}, 5));
        WriteExtremeSeeds(folder, name, codes, {noProtection}, answer, {1, 2}, 5);
    }
    for (const int refusal : {211424, 60070, 60071, 60042}) {
        const Notice answer{kNextReply, WordsPayload({refusal, 3000}, 8)};
        const std::string name = "session-deposit-" + std::to_string(refusal);
        WriteSeed(folder, name, Records(codes, {answer, deposit}, 5));
        WriteExtremeSeeds(folder, name, codes, {}, answer, {1}, 5);
    }
    // A daily limit already passed: the words the server sends as they are.
    WriteSeed(folder, "session-take-60086-intmin-5",
              Records(codes, {noProtection, {kNextReply, WordsPayload({60086, INT_MIN, 5}, 12)}, take}, 5));
    // Silver near the top: the own player's silver after the hand's change.
    std::string rich = notifyfuzz::WithWord(notifyfuzz::WithWord(result, 48, 2100000000), 80, 100000000);
    WriteSeed(folder, "result-rich-player", Records(codes, {startOfHand(2, 1), {211080, rich}}, 5));
    // Two hands of a silver game each won with a large sum: the totals over
    // the hands.
    const std::string bigWin = notifyfuzz::WithWord(result, 81, 2000000000);
    WriteSeed(folder, "results-two-large-wins",
              Records(codes, {startOfHand(3, 1), {211080, bigWin}, startOfHand(4, 1), {211080, bigWin}}, 5));
    // The largest table number in a sit-down line.
    WriteSeed(folder, "sit-down-largest-table",
              Records(codes, {{211011, SeatEntryPayload(kOwnId + 5, 2, INT_MAX, SeatEntry::kSize)}}, 5));
    return 0;
}

} // namespace

// The font library keeps its caches for the process's life: not a leak of
// the panes'.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Pages go to a proxy on a closed local port: nothing leaves the machine.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, "http://127.0.0.1:9", 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    platform::web::SetUrlOpener([](const std::string&, int) { return false; });
    platform::sound::StartAudio(platform::sound::Choice::Silent);
    VxlLogInit(nullptr, 0x8);
    g_panes = new Panes;
    if (!g_panes->Start()) {
        std::fprintf(stderr, "the main window did not start\n");
        std::exit(1);
    }
    if (const char* folder = std::getenv("QORV_PANES_NOTIFY_CAPTURE"); folder != nullptr && *folder != '\0')
        std::exit(Capture(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Panes& panes = *g_panes;
    panes.Reset();
    notifyfuzz::ForEachRecord(kCodes, data, size, [&panes](const notifyfuzz::Record& r) {
        panes.Handle(r.code, r.payload, r.length);
        panes.Run(r.runMs);
        panes.CheckPanes();
    });
    return 0;
}
