#pragma once
// CMJGameNotify, the mahjong level of the notification sink: it maps each
// game notification to one handler, does what belongs to the panes (chat,
// seat panel, player list, game information) and calls the game object's
// operation for the rest; every other code goes on to the platform's
// dispatcher. The product's sink derives from it and handles its own codes
// first.
//
// Before a game notification reaches its handler, the sink checks that the
// payload holds every byte the handler reads (RequiredLength); a shorter one
// is dropped with a log line, so no handler, here or in the game object,
// reads past a payload.

#include "client/GameNotifyHandler.h"

// The game's notification codes.
constexpr DWORD NOTIFY_ROUND_START = 211040;
constexpr DWORD NOTIFY_ROUND_RESULT = 211080;
constexpr DWORD NOTIFY_PLAYER_STARTED = 201160;
constexpr DWORD NOTIFY_TILE_DISCARDED = 221170;
constexpr DWORD NOTIFY_TILE_DRAWN = 229160;
constexpr DWORD NOTIFY_LOOK_AT_CARDS = 221050;
constexpr DWORD NOTIFY_LOOK_ON_PERMISSION = 221160;
constexpr DWORD NOTIFY_HAND_RESENT = 221200;
constexpr DWORD NOTIFY_TURN_TIMEOUT = 229165;
constexpr DWORD NOTIFY_PENG_CALL = 229170;
constexpr DWORD NOTIFY_CHI_CALL = 229175;
constexpr DWORD NOTIFY_GANG_CALL = 229180;
constexpr DWORD NOTIFY_PENG_MELD = 229185;
constexpr DWORD NOTIFY_CHI_MELD = 229190;
constexpr DWORD NOTIFY_EXPOSED_KONG = 229195;
constexpr DWORD NOTIFY_CONCEALED_KONG = 229197;
constexpr DWORD NOTIFY_ADDED_KONG = 229199;
constexpr DWORD NOTIFY_FLOWER_REPLACED = 229210;
constexpr DWORD NOTIFY_FORCED_EXIT = 229405;
constexpr DWORD NOTIFY_PLAYER_LEFT_OR_BACK = 229500;
constexpr DWORD NOTIFY_WAIT_FOR_TABLE = 211300;
constexpr DWORD NOTIFY_RANKING_PAGE = 211400;

class CMJGameNotify : public CGameNotifyHandler {
public:
    // Payload sizes the handlers read.
    static constexpr int kStartRecordSize = 936;  // 211040 and behind 211028's seats
    static constexpr int kResultHeadSize = 1764;  // 211080 without its chair entries
    static constexpr int kMaxResentTiles = 32;    // 221200's list

    CMJGameNotify() = default;
    ~CMJGameNotify() override = default;

    // The game's codes to their handlers (a short payload dropped); every
    // other code to the platform's dispatcher.
    BOOL DispatchNotification(DWORD code, const BYTE* payload, int length) override;

    // ---- Platform handlers the table extends ----
    // 211030: the platform's handler.
    BOOL OnUserScores(const BYTE* payload, int length) override;
    // 211700: only with no game in progress and a main window: the
    // platform's seat reload, then the game object's seat plates.
    BOOL OnTableChanged(const BYTE* payload, int length) override;
    // The start record behind 211028's seats, when the random table is
    // already playing a hand: handled as a 211040.
    void OnRandomTableExtra(const BYTE* data, int length) override;
    // 211000: the platform's handler, then the game object ends what the
    // hand had started.
    BOOL OnPlayerQuit(const BYTE* payload, int length) override;
    // ---- End of platform handlers ----

    // ---- Game handlers, in slot order ----
    // 211040: the game information keeps the start record, the chat pane
    // shows the hand's start, the seat panel marks the dealer, and the game
    // object starts the hand.
    virtual BOOL OnRoundStart(const BYTE* payload, int length);
    // 211080, 201160: the product's sink handles the end of a hand and a
    // player's start; nothing here.
    virtual BOOL OnRoundResult(const BYTE* payload, int length);
    virtual BOOL OnPlayerStarted(const BYTE* payload, int length);
    // 221170: the table view's clock restarts, then the game object.
    virtual BOOL OnTileDiscarded(const BYTE* payload, int length);
    virtual BOOL OnTileDrawn(const BYTE* payload, int length);
    // 221050: another player asks to see the own hand: the player list's
    // popup, unless the own client looks on, the player rejects such
    // requests or the asker is unwelcome.
    virtual BOOL OnLookAtCardsAsked(const BYTE* payload, int length);
    // 221160: the game object, then the chat pane's permission line.
    virtual BOOL OnLookOnPermission(const BYTE* payload, int length);
    virtual BOOL OnHandResent(const BYTE* payload, int length);
    virtual BOOL OnTurnTimeout(const BYTE* payload, int length);
    virtual BOOL OnPengCall(const BYTE* payload, int length);
    virtual BOOL OnPengMeld(const BYTE* payload, int length);
    virtual BOOL OnChiCall(const BYTE* payload, int length);
    virtual BOOL OnChiMeld(const BYTE* payload, int length);
    virtual BOOL OnGangCall(const BYTE* payload, int length);
    // 229195, 229197, 229199, passed on with the code.
    virtual BOOL OnGangMeld(DWORD code, const BYTE* payload, int length);
    virtual BOOL OnFlowerReplaced(const BYTE* payload, int length);
    // 229405: the hall is told, the player is told to log in again, and
    // the main window closes.
    virtual BOOL OnForcedExit(const BYTE* payload, int length);
    virtual BOOL OnPlayerLeftOrBack(const BYTE* payload, int length);
    // 211300: the waiting text, only while no game is in progress.
    virtual BOOL OnWaitForTable(const BYTE* payload, int length);
    // 211400: the product's sink keeps the ranking page; nothing here.
    virtual BOOL OnRankingPage(const BYTE* payload, int length);
    // ---- End of game handlers ----

    // The bytes that the handler of a game code reads from this payload;
    // 0 for a code that reads nothing or is not the game's.
    static long long RequiredLength(DWORD code, const BYTE* payload, int length);

private:
    // Set by the first forced exit (229405); later ones change nothing.
    bool m_bForcedOut = false;
};
