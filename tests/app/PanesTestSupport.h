/*
 * Builds a test world for the shell's panes without a server or a real frame. CPanesTestApp
 * answers the application's getters with its own members: CRecordingRequest keeps every request
 * and answers according to its sends flag, CRecordingGame keeps chat bubbles, and sound ids are
 * listed instead of played. In SetUp, PanesTest creates a popup CPanesMainWindow, makes it the
 * application's main window, and lets it hand out whichever chat and table panes a test sets.
 * MakePane puts panes on that window, and tests read back what the panes sent through Of, Word and
 * Text.
 */
#pragma once
// Helpers of the pane tests of the shell: a mahjong application with a
// recording request sender, a recording game object and the product's game
// information; a main window that hands out the chat pane; the program's own
// templates and menus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MJGameInfoEx.h"
#include "app/MJGameRequestEx.h"
#include "client/GamePanes.h"
#include "client/SkinManager.h"
#include "net/LittleEndian.h"
#include "platform/base/Time.h"
#include "platform/classlib.h"
#include "platform/res/Resources.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"
#include "tests/platform/UserTestSupport.h"

namespace panestest {

// The own user, room and table that the application's command line carries.
constexpr int kOwnId = 6001;
constexpr int kRoomId = 12;
constexpr int kTableNo = 3;

struct SentRequest {
    DWORD code = 0;
    std::vector<BYTE> body;
    // Reads the little-endian 32-bit word at byte 4 * index, or 0 when the body does not hold all
    // four of its bytes. In a 20-byte body, Word(4) reads bytes 16 to 19 and Word(5) is 0.
    int Word(size_t index) const {
        return body.size() >= 4 * (index + 1) ? static_cast<int>(ReadLe32(body.data() + 4 * index)) : 0;
    }
    // Reads a C string from the offset and stops at the body's end if no terminator comes first;
    // an offset at or past the end gives an empty string.
    std::string Text(size_t offset) const {
        if (offset >= body.size())
            return std::string();
        const char* text = reinterpret_cast<const char*>(body.data() + offset);
        return std::string(text, strnlen(text, body.size() - offset));
    }
};

// Records every request instead of sending it; answers `sends`.
class CRecordingRequest : public CMJGameRequestEx {
public:
    // Every call is recorded, even one that fails; the reply code is GS_OK and the return is TRUE
    // only while sends is set.
    BOOL SendRequest(std::string&, DWORD code, const BYTE* data, size_t length, GameReply& reply, BOOL) override {
        sent.push_back(SentRequest{code, std::vector<BYTE>(data, data + length)});
        reply.code = sends ? GS_OK : 0;
        return sends;
    }
    // The recorded requests of one code, in the order they were sent.
    std::vector<SentRequest> Of(DWORD code) const {
        std::vector<SentRequest> found;
        for (const SentRequest& request : sent)
            if (request.code == code)
                found.push_back(request);
        return found;
    }
    std::vector<SentRequest> sent;
    BOOL sends = TRUE;
};

// Records the chat bubbles the panes ask for.
class CRecordingGame : public CMJGameEx {
public:
    void ShowChatBubble(const BYTE* record, int length) override {
        bubbles.emplace_back(record, record + length);
    }
    std::vector<std::vector<BYTE>> bubbles;
};

class CPanesTestApp : public CMJGameApp {
public:
    // The command line gets the own ids with chair 0; lookOn keeps the base's value until SetOwn
    // changes it.
    CPanesTestApp() : CMJGameApp("Qorv", 31103, 14, 0) {
        m_cmdLine.userId = kOwnId;
        m_cmdLine.roomId = kRoomId;
        m_cmdLine.tableNo = kTableNo;
        m_cmdLine.chairNo = 0;
    }
    CGameSession* GetSession() override { return &request; }
    CMJGameEx* GetGame() override { return &game; }
    CMJGameInfo* GetGameInfo() override { return &info; }
    // Null unless a test sets skins, so a pane then runs without a skin.
    CSkinManager* GetSkinManager() override { return skins; }
    void PlaySoundRes(UINT nSoundId, DWORD) override { sounds.push_back(nSoundId); }

    void SetOwn(int chair, BOOL lookOn) {
        m_cmdLine.chairNo = chair;
        m_cmdLine.lookOn = lookOn;
    }
    void SetSmallScreen(BOOL small) { m_bSmallScreen = small; }
    // The record is reset before its fields are set, so nothing of an earlier occupant stays; the
    // reference lets a test change more fields.
    UserRecord& Seat(int chair, int userId, const char* name) {
        UserRecord& seat = *GetSeatRecord(chair);
        seat = UserRecord();
        seat.userId = userId;
        seat.userName = name;
        seat.chair = chair;
        return seat;
    }
    // A looker-on's record keeps the chair it watches and has lookOn set to 1.
    UserRecord& Looker(int slot, int userId, const char* name, int watchedChair) {
        UserRecord& looker = *GetLookerRecord(slot);
        looker = UserRecord();
        looker.userId = userId;
        looker.userName = name;
        looker.chair = watchedChair;
        looker.lookOn = 1;
        return looker;
    }
    // Start record words (hand number 8, options 14, silver 21, ...).
    void SetStartWords(std::initializer_list<std::pair<int, int>> words) {
        // The record starts zero-filled, so every word not listed stays 0; a word index must be
        // below kStartRecordBytes / 4 to fall inside it. For {8, 1} the value goes to bytes 32 to
        // 35.
        std::vector<BYTE> record(tablestate::kStartRecordBytes);
        for (const auto& [word, value] : words)
            WriteLe32(record.data() + 4 * word, static_cast<DWORD>(value));
        info.StoreStartRecord(record.data(), static_cast<int>(record.size()));
    }

    CRecordingRequest request;
    CRecordingGame game;
    CMJGameInfoEx info;
    CSkinManager* skins = nullptr; // none unless a test gives one
    std::vector<UINT> sounds;
};

// The main window: hands out the chat pane, keeps the others null.
class CPanesMainWindow : public CWnd, public GamePanes {
public:
    // A visible popup without a parent, placed at (100, 50) and 600 by 400 in size.
    BOOL Make() { return CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 100, 50, 600, 400, nullptr, nullptr); }
    GameTablePane* GetTableView() override { return table; }
    GameChatPane* GetChatView() override { return chat; }
    GamePlayerPane* GetPlayerView() override { return nullptr; }
    void ClearCloseOnExit() override {}
    GameChatPane* chat = nullptr;
    GameTablePane* table = nullptr;
    int closes = 0;

protected:
    // Counts a close instead of closing, so the window lives on until TearDown destroys it.
    void OnClose() override { ++closes; }
};

class PanesTest : public usertest::UserTest {
protected:
    // The main window is created and made the application's main window before any test body puts
    // panes on it.
    void SetUp() override {
        usertest::UserTest::SetUp();
        ASSERT_TRUE(main.Make());
        app.m_pMainWnd = &main;
    }
    // Undone in reverse: the application lets go of the window before the window is destroyed, and
    // the base tears down last.
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        usertest::UserTest::TearDown();
    }
    // A pane of the program's template on the main window, brought up to date.
    template <typename View> View* MakePane(const CRect& rect) {
        auto* view = new View;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, &main, AFX_IDW_PANE_FIRST, nullptr))
            return nullptr;
        view->OnInitialUpdate();
        return view;
    }

    // Declared first, so the clock is built before, and destroyed after, the application and the
    // main window.
    platform::ScopedVirtualClock clock{100000};
    CPanesTestApp app;
    CPanesMainWindow main;
};

} // namespace panestest
