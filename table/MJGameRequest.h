#pragma once
// CMJGameRequest, the mahjong level of the game-server session: one sending
// operation per game request, a longer wait for the discard and the draw,
// and the recovery when a waiting game request cannot be sent on a live
// connection. The application holds one (through the product's subclass);
// the game object and the panes reach it through the application's session
// getter.
//
// Request bodies are arrays of little-endian 32-bit words that begin with
// the request header {user id, room, table, own chair}. The caller builds
// the body of most requests; the few marked "header by the sender" are built
// here from the application's numbers. Operations that hand reply words to
// the caller copy only the words the reply holds and fill the rest by what
// they mean (see the reply layouts below), so a short reply never offers a
// tile, a claim or a kong that the server did not send.

#include <string>

#include "client/GameSession.h"

// Game request codes (codes above kFirstGameRequest).
constexpr DWORD GR_LOOK_AT_CARDS = 221050;
constexpr DWORD GR_LOOK_ON_PERMISSION = 221052;
constexpr DWORD GR_DISCARD = 221080;
constexpr DWORD GR_DRAW = 229000;
constexpr DWORD GR_PASS = 229005;
constexpr DWORD GR_PENG_CALL = 229010;
constexpr DWORD GR_GANG_CALL = 229015;
constexpr DWORD GR_CHI_CALL = 229020;
constexpr DWORD GR_PENG_MELD = 229025;
constexpr DWORD GR_CHI_MELD = 229030;
constexpr DWORD GR_EXPOSED_KONG = 229045;
constexpr DWORD GR_CONCEALED_KONG = 229047;
constexpr DWORD GR_ADDED_KONG = 229049;
constexpr DWORD GR_FLOWER = 229060;
constexpr DWORD GR_HU = 229080;
constexpr DWORD GR_TIMEOUT_REPORT = 229405;
constexpr DWORD GR_PRESENCE = 229500;
constexpr DWORD GR_229505 = 229505;

// Reply codes of the game requests (10 done is GS_OK).
constexpr DWORD GS_WAIT = 210050;     // another seat may still claim or rob
constexpr DWORD GS_REFUSED = 229101;  // a draw or flower replacement refused
constexpr DWORD GS_REPAIRED = 229450; // discard: the server repaired the data
constexpr DWORD GS_NOT_SENT = 10100;  // the table's own code: not sent

class CMJGameRequest : public CGameSession {
public:
    // Requests with codes above this one are the game's.
    static constexpr DWORD kFirstGameRequest = 220000;

    // Body sizes in bytes.
    static constexpr size_t kLookOnPermissionSize = 40;
    static constexpr size_t kPassSize = 40;
    static constexpr size_t kHuSize = 48;
    static constexpr size_t kClaimSize = 64; // peng, chi and kong requests
    static constexpr size_t kDrawSize = 96;
    static constexpr size_t kFlowerSize = 44;
    // The discard body: a 104-byte head, then count tile words; the caller
    // builds it in a block of kDiscardBlockSize bytes, which holds at most
    // kMaxDiscardTiles tile words.
    static constexpr size_t kDiscardHeadSize = 104;
    static constexpr size_t kDiscardBlockSize = 360;
    static constexpr int kDiscardCountWord = 25;
    static constexpr int kMaxDiscardTiles = 64;

    // Reply words handed out. Draw, flower and kong replies: word 1 the
    // tile (-1 none), 2 its wall record (-1 none), 3 the own claim bits,
    // 4-6 the wall-left test values; words 0 and 7 are not read. The kong
    // call's 12 words are not read by the table.
    static constexpr int kTileReplyWords = 8;
    static constexpr int kGangCallReplyWords = 12;

    using CGameSession::CGameSession;

    // 10 seconds for the discard and the draw; the session's value otherwise.
    int GetRequestTimeout(DWORD code) override;
    // Codes up to kFirstGameRequest: the session's SendRequest. Game codes:
    // a waiting request that cannot be sent while the socket is still
    // connected starts the application's network-failure handling and gives
    // 0; any other waiting request gives 1 (its caller judges the reply
    // code: 1031 when the connection was lost); a request that waits for
    // nothing gives the session's send result.
    BOOL SendRequest(std::string& errorText, DWORD code, const BYTE* data, size_t length, GameReply& reply,
                     BOOL wait) override;

    // ---- Game requests, in slot order. Each clears errorText first. ----
    // 221050, header by the sender, no wait.
    virtual BOOL SendLookAtCardsRequest(std::string& errorText);
    // 221052, header by the sender; word 4 the looker-on, word 5 allow (1)
    // or forbid (0) seeing the own hand; no wait.
    virtual BOOL SendLookOnPermission(std::string& errorText, int userId, BOOL allow);
    // 229005, 40 bytes, no wait.
    virtual BOOL SendPass(std::string& errorText, const BYTE* body);
    // 229080, 48 bytes, waits: the reply code, 0 when not sent.
    virtual DWORD SendHu(std::string& errorText, const BYTE* body);
    // 229045, 229047 or 229049, 64 bytes, waits: TRUE on reply 10 with the
    // reply words in out.
    virtual BOOL SendGangChoice(std::string& errorText, DWORD code, const BYTE* body, DWORD& replyCode,
                                int (&out)[kTileReplyWords]);
    // 229025 and 229030, 64 bytes, waits: TRUE on reply 10.
    virtual BOOL SendPengMeld(std::string& errorText, const BYTE* body, DWORD& replyCode);
    virtual BOOL SendChiMeld(std::string& errorText, const BYTE* body, DWORD& replyCode);
    // 229020 and 229010, 64 bytes, no wait.
    virtual BOOL SendChiCall(std::string& errorText, const BYTE* body);
    virtual BOOL SendPengCall(std::string& errorText, const BYTE* body);
    // 229015, 64 bytes, waits: TRUE on reply 10 with the reply words in out.
    virtual BOOL SendGangCall(std::string& errorText, const BYTE* body, int (&out)[kGangCallReplyWords]);
    // 221080 from a kDiscardBlockSize block: 104 + 4 x count bytes, count
    // the block's word 25 (0 to 64). Waits: FALSE only when not sent.
    virtual BOOL SendDiscard(std::string& errorText, const BYTE* block);
    // The same, giving the reply code, GS_NOT_SENT when not sent.
    virtual DWORD SendDiscardChecked(std::string& errorText, const BYTE* block);
    // The same without waiting (a discard on behalf of another chair).
    virtual BOOL SendDiscardAuto(std::string& errorText, const BYTE* block);
    // 229000, 96 bytes, waits: TRUE on reply 10 with the reply words in
    // out; on reply 229101 out word 1 becomes -1.
    virtual BOOL SendDraw(std::string& errorText, const BYTE* body, int (&out)[kTileReplyWords]);
    // The same without waiting (a draw on behalf of another chair).
    virtual BOOL SendDrawAuto(std::string& errorText, const BYTE* body);
    // 229060, 44 bytes: as SendDraw.
    virtual BOOL SendFlower(std::string& errorText, const BYTE* body, int (&out)[kTileReplyWords]);
    // 229405, header by the sender, no wait.
    virtual BOOL SendTimeoutReport(std::string& errorText);
    // 229500, header by the sender, word 4 the value, no wait.
    virtual BOOL SendPresence(std::string& errorText, int value);
    // 229505, header by the sender, no wait.
    virtual BOOL SendRequest229505(std::string& errorText);
    // ---- End of game requests. ----

    // Asks the server for the seats' states: the product's request (its
    // sender overrides this); nothing at this level.
    virtual void SendSeatStateQuery() {}

    // The bytes a discard block sends: its count word kept within 0..64.
    static size_t DiscardLength(const BYTE* block);

private:
    // A request that waits for nothing: the send result.
    BOOL SendNoWait(std::string& errorText, DWORD code, const BYTE* body, size_t size);
    // A request of the sender's own header and one value word at word 4
    // (none when valueWords is 0), sent without waiting.
    BOOL SendHeaderRequest(std::string& errorText, DWORD code, size_t size, const int* values, int valueWords);
    // A waiting request; reply.code is 0 until a reply came.
    BOOL SendWaiting(std::string& errorText, DWORD code, const BYTE* body, size_t size, GameReply& reply);
    // The draw and the flower replacement share their reply handling.
    BOOL SendTileRequest(std::string& errorText, DWORD code, const BYTE* body, size_t size,
                         int (&out)[kTileReplyWords]);
};
