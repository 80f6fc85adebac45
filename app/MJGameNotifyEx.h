#pragma once
// CMJGameNotifyEx, the product's notification sink: the first receiver of
// every server notification. It handles the product's exit requests and
// answers and the offline seats, and extends or replaces the platform's and
// the mahjong level's handlers to keep the product's panes (chat, player
// list, advert pane, table pane) up to date.

#include "table/MJGameNotify.h"

// The product's notification codes.
constexpr DWORD NOTIFY_EXIT_REQUEST = 400006;
constexpr DWORD NOTIFY_EXIT_REPLY = 400007;
constexpr DWORD NOTIFY_OFFLINE_SEATS = 400008;

class CMJGameNotifyEx : public CMJGameNotify {
public:
    // The colour of the lines about other players.
    static constexpr COLORREF kOtherPlayerColor = 0x2C5858;
    // Payload layouts the handlers read.
    static constexpr int kExitReasonAt = 16;
    static constexpr size_t kExitReasonField = 64;
    static constexpr int kRankingTextAt = 32;
    // The advert pane's message for the ranking page: wParam a heap text
    // (new char[]) that the pane frees.
    static constexpr UINT kRankingPageMessage = WM_APP + 1466;

    CMJGameNotifyEx() = default;
    ~CMJGameNotifyEx() override = default;

    // The product's codes and the chat text first; the rest to the mahjong
    // level.
    BOOL DispatchNotification(DWORD code, const BYTE* payload, int length) override;

    // ---- The product's notifications ----
    // 400006: the player pane's exit popup and a chat line.
    virtual BOOL OnExitRequest(const BYTE* payload, int length);
    // 400007: a chat line about the answer.
    virtual BOOL OnExitReply(const BYTE* payload, int length);
    // 400008: the four offline flags to the game object.
    virtual BOOL OnOfflineSeats(const BYTE* payload, int length);
    // ---- End of the product's notifications ----

    // ---- Platform handlers extended or replaced ----
    // 211000: the platform's handler, then the quit notice and the game
    // object's start button and ready icon.
    BOOL OnPlayerQuit(const BYTE* payload, int length) override;
    // 201210: the game object's chat bubble, then the platform's line.
    BOOL OnChatText(const BYTE* payload, int length) override;
    // 211011: the platform's handler, then the advert pane's row.
    BOOL OnPlayerSitDown(const BYTE* payload, int length) override;
    // 211010 (the player-left-table slot): replaces the platform's handler.
    BOOL OnPlayerLeaveTable(const BYTE* payload, int length) override;
    // 211028: the platform's handler, then the advert pane's rows.
    BOOL OnRandomTable(const BYTE* payload, int length) override;
    // ---- End of platform handlers ----

    // ---- Mahjong handlers extended or replaced ----
    // 211040: the mahjong level's handler; a hand that started tells the
    // advert pane that its result is still to come.
    BOOL OnRoundStart(const BYTE* payload, int length) override;
    // 211080: the result record to the game information, the panes and the
    // game object.
    BOOL OnRoundResult(const BYTE* payload, int length) override;
    // 201160: a player is ready.
    BOOL OnPlayerStarted(const BYTE* payload, int length) override;
    // 211400: keeps the ranking page's address and sends it to the advert
    // pane.
    BOOL OnRankingPage(const BYTE* payload, int length) override;
    // ---- End of mahjong handlers ----
};
