#pragma once
// CGameSession, the client's one connection to the game server: connecting
// directly or through the hall's proxy with the platform's greeting, the
// channel cipher, a blocking SendRequest with a time-out per request code and
// a text per reply code, reply-time statistics, and one operation per
// platform request. The mahjong and product levels derive from it and add the
// game's own requests. Every request runs on the user-interface thread, which
// waits for the reply.

#include <string>
#include <vector>

#include "net/ProxyConnectSocket.h"
#include "net/VxlSocket.h"

class CGameApp;
struct GameServerSeams;

// The greeting that opens every connection; it goes out with its zero byte.
constexpr char GAME_SERVER_GREETING[] = "Hello! Velmora.";

// Request codes of the platform.
constexpr DWORD GR_SAFEBOX_QUERY = 200040;
constexpr DWORD GR_SAFEBOX_TAKE = 200041;
constexpr DWORD GR_SAFEBOX_DEPOSIT = 200042;
constexpr DWORD GR_SAFEBOX_CHALLENGE = 200043;
constexpr DWORD GR_ENTER_GAME = 200110;
constexpr DWORD GR_CHECK_VERSION = 201001;
constexpr DWORD GR_REPLY_TIMES = 201020;
constexpr DWORD GR_LEAVE_NOTICE = 201120;
constexpr DWORD GR_ASK_TO_LEAVE = 201125;
constexpr DWORD GR_GAME_STATE = 201130;
constexpr DWORD GR_RESYNC = 201140;
constexpr DWORD GR_START_NOTICE = 201160;
constexpr DWORD GR_SILVER_LIMITS = 201161;
constexpr DWORD GR_201180 = 201180;
constexpr DWORD GR_CALL_USER = 201200;
constexpr DWORD GR_CHAT_TEXT = 201210;
constexpr DWORD GR_CHAT_TEXT_QUIET = 201211;
constexpr DWORD GR_CHANGE_TABLE = 201300;
constexpr DWORD GR_201302 = 201302;

// Reply codes the session names.
constexpr DWORD GS_OK = 10;
constexpr DWORD GS_ENTERED = 200500;
constexpr DWORD GS_NOT_CONNECTED = 1031;
constexpr DWORD GS_TIMED_OUT = 1030;
constexpr DWORD GS_REQUEST_FAILED = 1010;
constexpr DWORD GS_GAME_RUNNING = 210030;

// A reply as SendRequest hands it out.
struct GameReply {
    DWORD code = 0;
    std::vector<BYTE> data; // empty when the reply has no data

    // Word i (little-endian) of the data, when the data holds it; out is
    // left as it was otherwise.
    bool Word(size_t index, int& out) const;
    // Word i, or 0 when the data does not hold it.
    int WordOr0(size_t index) const;
};

class CGameSession : public CVxlSocket {
public:
    // Sizes of the stored connection and proxy texts (terminator included).
    static constexpr size_t kLabelSize = 32;
    static constexpr size_t kHostSize = 104;
    static constexpr size_t kProxyTextSize = 32;
    // The longest chat text sent, in bytes.
    static constexpr size_t kChatTextMax = 61;
    // The cap of the reported reply times, in milliseconds.
    static constexpr DWORD kReplyTimeCap = 60000;
    // Payload sizes.
    static constexpr size_t kEnterPart1Size = 108;
    static constexpr size_t kHeaderPayloadSize = 32;
    static constexpr size_t kLeavePayloadSize = 96;
    static constexpr size_t kChatPayloadSize = 128;
    static constexpr size_t kSafeBoxQuerySize = 76;
    static constexpr size_t kSafeBoxMoveSize = 112;

    // The codec arguments of the derived class (all 0 in this client); the
    // session adds the checksum flag and chunks of 4000 bytes. The
    // application is the one the requests read; null means CGameApp::GetApp().
    CGameSession(const BYTE* codecKey = nullptr, int keyBits = 0, DWORD encryptFlags = 0,
                 DWORD compressFlags = 0, CGameApp* app = nullptr);
    ~CGameSession() override;

    // ---- Operations, in slot order ----
    virtual BOOL EnableChannelCipher();
    virtual void Disconnect();
    // Connects directly, or through the proxy when the hall's settings ask
    // for one; proxyFailed tells a failed proxy handshake.
    using CVxlSocket::Connect;
    virtual BOOL Connect(const char* label, const char* host, int port, BOOL* proxyFailed);
    virtual std::string GetProxyHost() const;
    virtual void SetNotifyThread(DWORD threadId) { m_dwNotifyThread = threadId; }
    virtual void LoadProxySettings(const char* iniPath);
    // Sends one request; with wait, waits for its reply. The reply code is
    // set on every path: 1031 not connected, 1030 time-out, 0 for any other
    // failure; errorText gets the text of the reply code (unchanged for
    // codes without one) or of the failure.
    virtual BOOL SendRequest(std::string& errorText, DWORD code, const BYTE* data, size_t length,
                             GameReply& reply, BOOL wait);
    virtual int GetRequestTimeout(DWORD code);
    virtual void GetReplyText(std::string& text, DWORD code);
    virtual CGameApp* GetApp();
    virtual BOOL QueryGameState(std::string& errorText);
    virtual BOOL RequestResync(std::string& errorText);
    // The connection has ended (the server closed it, or it broke) though
    // the socket may still look connected: nothing sent over it can be
    // answered any more, and the frame hears of the loss.
    bool HasConnectionEnded() const { return HasEnded(); }
    virtual BOOL CheckVersion(std::string& errorText, int& newerMajor, int& newerMinor);
    virtual BOOL EnterGame(std::string& errorText);
    virtual BOOL SendStartNotice();
    virtual BOOL LeaveNotice(int userId, int chair);
    // TRUE when the server refuses to let the player go (text says why).
    virtual BOOL AskToLeave(std::string& text, int userId, int chair);
    virtual BOOL SendChatText(const char* text);
    virtual BOOL SendChatTextQuiet(const char* text);
    virtual BOOL CallUser(int userId);
    virtual BOOL SendRequest201180(int value);
    virtual BOOL ReportReplyTimes();
    // Fill zeroed areas of kEnterPart1Size and SeatEntry::kSize bytes.
    virtual void BuildEnterRecordPart1(BYTE* part1);
    virtual void BuildEnterRecordPart2(BYTE* part2);
    // FALSE (logged) when the data does not fit the application's buffer.
    virtual BOOL CopyToGameDataBuffer(const BYTE* data, size_t length);
    virtual BOOL CheckSilverLimits(std::string& errorText);
    virtual BOOL RequestChangeTable(std::string& errorText);
    virtual BOOL Request201302(std::string& errorText);
    virtual BOOL QuerySafeBox(std::string& text, int words[8]);
    virtual BOOL DepositSilver(std::string& text, int amount);
    virtual BOOL TakeSilver(std::string& text, int amount, int answer);
    virtual BOOL QueryProtectChallenge(std::string& text, int words[6], DWORD& replyCode);
    virtual void GetReplyText2(std::string& text, DWORD code);
    // ---- end of operations ----

    // The milliseconds of one time-out second (1000; tests shorten it).
    void SetTimeoutUnitMs(DWORD ms) { m_dwTimeoutUnitMs = ms; }
    int GetConnectedPort() const { return m_nPort; }
    std::string GetConnectedHost() const { return m_szHost; }
    DWORD GetReplyTimeSum() const { return m_dwReplyTimeSum; }
    DWORD GetReplyCount() const { return m_dwReplyCount; }
    DWORD GetReplyTimeMax() const { return m_dwReplyTimeMax; }

protected:
    // The four header words (user id, room, table, own chair) at the front.
    void PutRequestHeader(BYTE* payload);
    // The machine identifier in a 32-byte field.
    static void PutMachineId(BYTE* field);
    // Sends a request that waits for nothing.
    BOOL SendNotice(DWORD code, const BYTE* payload, size_t length);
    // The common payload of leave and ask-to-leave.
    void BuildLeavePayload(BYTE* payload, int userId, int chair);
    BOOL SendChat(DWORD code, const char* text);
    // The payload of the deposit and take requests.
    void BuildSafeBoxMove(BYTE* payload, int amount, int answer);
    // The reply handling that 201161 and 201302 share.
    BOOL HandleSilverReply(const GameReply& reply);
    // The deposit and take texts for their reply codes; FALSE for a code
    // without one of its own.
    BOOL GetSafeBoxMoveText(std::string& text, const GameReply& reply, bool take);

    int m_nPort = 0;
    std::string m_szLabel;
    std::string m_szHost;
    int m_nProxyNeed = 0;
    int m_nProxyPort = 0;
    int m_nProxyType = 0;
    std::string m_szProxyHost;
    std::string m_szProxyUser;
    std::string m_szProxyPwd;
    DWORD m_dwNotifyThread = 0;
    CProxyConnectSocket m_proxySocket;
    DWORD m_dwReplyTimeSum = 0;
    DWORD m_dwReplyCount = 0;
    DWORD m_dwReplyTimeMax = 0;

private:
    CGameApp* m_app = nullptr;
    DWORD m_dwTimeoutUnitMs = 1000;
};

// The application's default server seams: they call the session that the
// application's GetSession() hands out at the time of the call.
GameServerSeams SessionServerSeams();
