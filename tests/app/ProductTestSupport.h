#pragma once
// The product's sender, sink and dialogs under test: an application with
// the own player seated whose request sender records every request instead
// of sending it, whose game object notes the calls the sink and the dialogs
// make, and a chat window that keeps the lines the application adds.

#include <string>
#include <vector>

#include "app/MJGameInfoEx.h"
#include "app/MJGameRequestEx.h"
#include "app/MJSeatPanelEx.h"
#include "client/GameApp.h"
#include "table/MJGame.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/table/TableTestApp.h"
#include "tests/client/ChatPaneText.h"

namespace producttest {

constexpr int kUserId = 1002; // the player of chair 2
constexpr int kRoom = 5;
constexpr int kTable = 3;
constexpr int kChair = 2;

// Every request as it would go out; the send answers sendResult.
class RecordingRequestEx : public CMJGameRequestEx {
public:
    explicit RecordingRequestEx(CGameApp* app) : CMJGameRequestEx(nullptr, 0, 0, 0, app) {}

    struct Sent {
        DWORD code = 0;
        std::vector<BYTE> body;
        BOOL wait = FALSE;
    };

    BOOL SendRequest(std::string&, DWORD code, const BYTE* data, size_t length, GameReply& reply,
                     BOOL wait) override {
        sent.push_back({code, std::vector<BYTE>(data, data + length), wait});
        reply = GameReply();
        return sendResult;
    }

    std::vector<Sent> sent;
    BOOL sendResult = TRUE;
};

// The game object's operations that the product calls, noted by name.
class RecordingGame : public CMJGameEx {
public:
    void SetOfflineFlags(const int* flags) override {
        Note("SetOfflineFlags " + std::to_string(flags[0]) + " " + std::to_string(flags[1]) + " " +
             std::to_string(flags[2]) + " " + std::to_string(flags[3]));
    }
    void ShowChatBubble(const BYTE*, int length) override { Note("ShowChatBubble " + std::to_string(length)); }
    void ShowPlayerReady(int chair) override { Note("ShowPlayerReady " + std::to_string(chair)); }
    void HideReadyIcon(int chair) override { Note("HideReadyIcon " + std::to_string(chair)); }
    void HideStartButton() override { Note("HideStartButton"); }
    // Takes the result as the game does, so that the same result told again
    // is known.
    BOOL OnRoundResult(const BYTE* payload, int length) override {
        Note("OnRoundResult " + std::to_string(length));
        NoteResultTaken(payload, length);
        ClearPlaying();
        return TRUE;
    }
    void ShowWall(int flag) override { Note("ShowWall " + std::to_string(flag)); }
    void LayoutWall() override { Note("LayoutWall"); }

    void Note(const std::string& call) { calls.push_back(call); }
    std::vector<std::string> calls;
};

// The mahjong application with the product's objects, the own player
// seated at chair 2 of table 3.
class ProductTestApp : public CTableTestApp {
public:
    ProductTestApp() {
        m_cmdLine.userId = kUserId;
        m_cmdLine.roomId = kRoom;
        m_cmdLine.tableNo = kTable;
        m_cmdLine.chairNo = kChair;
        game = &recordingGame;
        info = &gameInfo;
        session = &request;
        panel = &seatPanel;
    }
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
    void SetHallWnd(HWND hall) { m_cmdLine.hallWnd = hall; }
    // A player at the table: user 1000 + chair, named "玩家<chair>".
    void SeatPlayer(int chair, const std::string& nickname = "") {
        UserRecord* record = GetSeatRecord(chair);
        record->userId = 1000 + chair;
        record->userName = "玩家" + std::to_string(chair);
        record->nickname = nickname;
        record->tableNo = kTable;
        record->chair = chair;
    }
    BOOL IsPlaying() override { return playing; }

    RecordingGame recordingGame;
    CMJGameInfoEx gameInfo;
    RecordingRequestEx request{this};
    CMJSeatPanelEx seatPanel;
    BOOL playing = FALSE;
};

// Keeps the lines the application adds to the chat pane (through the
// pane's window, as the frame hands it out).
class ChatLines {
public:
    ChatLines() : m_saved(CGameApp::PaneSeams().chatPane) {
        m_window = chattest::MakeChatLinesWindow(&lines);
        CGameApp::PaneSeams().chatPane = [this] { return m_window; };
    }
    ~ChatLines() {
        CGameApp::PaneSeams().chatPane = m_saved;
        ::DestroyWindow(m_window);
    }
    ChatLines(const ChatLines&) = delete;
    ChatLines& operator=(const ChatLines&) = delete;

    std::vector<std::string> lines;

private:
    std::function<HWND()> m_saved;
    HWND m_window = nullptr;
};

// The line the product writes about another player, in their colour.
inline std::string OtherPlayerLine(const std::string& text) {
    return " <c=2906200>" + text + " \r\n";
}

} // namespace producttest
