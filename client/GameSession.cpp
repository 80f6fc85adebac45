/*
 * Builds, sends and interprets the game client's requests to the game server over a ciphered
 * socket, optionally reached through a proxy. Every request goes through SendRequest, which waits
 * with a per-code time-out, keeps reply-time statistics and fills a GameReply whose words are read
 * as little-endian 32-bit values. Payloads are fixed-size zeroed byte arrays filled at the offsets
 * below, most starting with the user, room, table and chair header from PutRequestHeader.
 * SessionServerSeams hands the application its connect, version-check, leave and disconnect steps,
 * and connect must run before any request: without a connection SendRequest fails at once.
 */
#include "client/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/ChannelKey.h"
#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "client/GamePaths.h"
#include "client/MachineId.h"
#include "net/AesCipher.h"
#include "net/LittleEndian.h"
#include "net/SaturatedInt.h"
#include "net/VxlLog.h"
#include "platform/base/Gbk.h"
#include "platform/classlib.h"

namespace {

// The session's frame settings.
constexpr DWORD kChecksumFlag = 1;
// Passed to the socket base as the largest chunk a frame is split into, next to the checksum flag.
constexpr DWORD kMaxChunk = 4000;
// Connect and proxy time-outs, in seconds; the first data's wait in ms.
constexpr int kConnectTimeout = 10;
// The time-out of the attach that follows a proxy connect, shorter than the direct connect's.
constexpr int kAttachConnectTimeout = 5;
// How long Connect and Attach wait for the first data after sending the greeting.
constexpr DWORD kFirstDataWaitMs = 10000;

// The machine identifier's field in every payload that carries it.
constexpr size_t kMachineIdField = 32;

// Enter record, part 1.
constexpr size_t kEnterUserIdAt = 0;
// Enter record part 1: the flags word comes from the own user record, and the other words from the
// application's current game, room, table and chair.
constexpr size_t kEnterFlagsAt = 4;
constexpr size_t kEnterGameIdAt = 8;
constexpr size_t kEnterRoomAt = 12;
constexpr size_t kEnterTableAt = 16;
constexpr size_t kEnterChairAt = 20;
// The machine identifier fills 32 bytes from here, up to the look-on word at 56; the unused gaps
// up to the quick-catch word at 72 and the enter word at 88 stay zero.
constexpr size_t kEnterMachineIdAt = 24;
constexpr size_t kEnterLookOnAt = 56;
constexpr size_t kEnterQuickCatchAt = 72;
constexpr size_t kEnterWordAt = 88;

// Leave notice and ask-to-leave.
constexpr size_t kLeaveUserIdAt = 0;
// Each leave payload names both the leaving user and chair and, from offset 20, the own table,
// chair and user, so one layout serves a notice about oneself and about another player.
constexpr size_t kLeaveRoomAt = 4;
constexpr size_t kLeaveTableAt = 8;
constexpr size_t kLeaveChairAt = 12;
constexpr size_t kLeaveOtherAt = 16;
constexpr size_t kLeaveOwnTableAt = 20;
constexpr size_t kLeaveOwnChairAt = 24;
constexpr size_t kLeaveOwnUserAt = 28;
// The machine identifier of the leave payload spans 32 bytes from here.
constexpr size_t kLeaveMachineIdAt = 32;

// Chat, call and 201180 behind the header.
constexpr size_t kChatMachineIdAt = 16;
// Chat layout: the 16-byte header, then 32 bytes of machine identifier from 16, then the text from
// 48.
constexpr size_t kChatTextAt = 48;
constexpr size_t kCallUserAt = 16;
constexpr size_t kCallChairAt = 20;
// Call payload: header, called user at 16, that user's chair at 20, the rest zero up to 40 bytes.
constexpr size_t kCallSize = 40;
constexpr size_t kValueAt = 16;
// The 201180 payload: header plus one value word at 16, zero-padded to 36 bytes.
constexpr size_t kValueSize = 36;

// Reply-time report.
constexpr size_t kReportSize = 16;

// Safe box.
constexpr size_t kBoxUserIdAt = 0;
// Query and move payloads reuse offset 12 differently: in a query it begins the machine
// identifier, in a move it holds the table number.
constexpr size_t kBoxGameIdAt = 4;
constexpr size_t kBoxQueryMachineIdAt = 12;
constexpr size_t kBoxRoomAt = 8;
constexpr size_t kBoxTableAt = 12;
constexpr size_t kBoxChairAt = 16;
constexpr size_t kBoxAmountAt = 20;
constexpr size_t kBoxAnswerAt = 24;
// In a move the machine identifier takes bytes 48 to 80, and the own seat's silver follows at 80.
constexpr size_t kBoxMoveMachineIdAt = 48;
constexpr size_t kBoxSilverAt = 80;
// The safe-box answer must carry at least 8 words (32 bytes), the protection challenge at least 6
// words (24 bytes).
constexpr size_t kSafeBoxWords = 8;
constexpr size_t kChallengeWords = 6;

// Reply codes of the requests.
constexpr DWORD kSilverTooLow = 210090;
// Both silver-limit codes are handed to the application together with the reply data by
// HandleSilverReply.
constexpr DWORD kSilverTooHigh = 210091;
constexpr DWORD kChangeTooOften = 210092;
constexpr DWORD kKeepPlaying = 210086;
constexpr DWORD kRandomTableWait = 210085;

// Stores the int's bits unchanged as a little-endian word, so negative values keep their
// two's-complement form.
void PutInt(BYTE* at, int value) {
    WriteLe32(at, static_cast<DWORD>(value));
}

// A text into a zero-padded field, cut on a character boundary so that the
// terminator fits.
void PutText(BYTE* field, size_t size, const char* text) {
    // The whole field is cleared first, so the bytes after the terminator never carry stale
    // payload data.
    std::memset(field, 0, size);
    platform::GbkCopyTerminated(reinterpret_cast<char*>(field), size, text ? text : "");
}

// A text as stored in a field of the given size (terminator included).
std::string FieldText(const char* text, size_t size) {
    // A null text reads as empty. The result keeps at most size - 1 bytes, for example 63 for a
    // field of 64, cut where GbkCutLength says so that no double-byte character is split.
    const std::string_view view(text ? text : "");
    return std::string(view.substr(0, platform::GbkCutLength(view, size - 1)));
}

// The result is at most 511 characters; snprintf cuts a longer one. Each caller passes a format
// with a single %d.
std::string Format(const char* format, int value) {
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// Word i occupies bytes 4i to 4i+3, so index 1 needs at least 8 bytes of data; a shorter reply
// leaves out unchanged and yields false.
bool GameReply::Word(size_t index, int& out) const {
    if (data.size() < 4 * (index + 1))
        return false;
    out = static_cast<int>(ReadLe32(data.data() + 4 * index));
    return true;
}

// A missing word reads as 0, so callers that format numbers from a short reply show 0.
int GameReply::WordOr0(size_t index) const {
    int value = 0;
    Word(index, value);
    return value;
}

// Every session uses the fixed checksum flag and chunk size; the codec key and flags come from the
// caller.
CGameSession::CGameSession(const BYTE* codecKey, int keyBits, DWORD encryptFlags, DWORD compressFlags,
                           CGameApp* app)
    : CVxlSocket(codecKey, keyBits, encryptFlags, compressFlags, kChecksumFlag, kMaxChunk), m_app(app) {}

// The proxy socket is closed as well, because a failed proxy connect or one never detached can
// leave it open.
CGameSession::~CGameSession() {
    m_proxySocket.Close();
    Close();
}

// Falls back to the process-wide application when none was given at construction.
CGameApp* CGameSession::GetApp() {
    return m_app ? m_app : CGameApp::GetApp();
}

// ---- Connection ----

BOOL CGameSession::EnableChannelCipher() {
    // Replaces the codec given at construction with the channel key table in AES ECB mode; the
    // connect seam calls it before Connect.
    return SetCodec(kGameChannelKeyTable, GAME_CHANNEL_KEY_BITS, AES_ECB, 0);
}

// Closes both sockets, like the destructor, so a proxied session is closed whichever socket holds
// the connection.
void CGameSession::Disconnect() {
    m_proxySocket.Close();
    Close();
}

// Returns a copy, so the caller may keep it after the settings are reloaded.
std::string CGameSession::GetProxyHost() const {
    return m_szProxyHost;
}

// Read from the PROXY section of the given ini file; absent keys give no proxy, port 1080 and type
// 3, and each text is cut to kProxyTextSize - 1 bytes on a character boundary.
void CGameSession::LoadProxySettings(const char* iniPath) {
    char text[kProxyTextSize] = {};
    m_nProxyNeed = static_cast<int>(GetPrivateProfileInt("PROXY", "Need", 0, iniPath));
    m_nProxyPort = static_cast<int>(GetPrivateProfileInt("PROXY", "Port", 1080, iniPath));
    m_nProxyType = static_cast<int>(GetPrivateProfileInt("PROXY", "Sock", 3, iniPath));
    GetPrivateProfileString("PROXY", "Host", "", text, sizeof text, iniPath);
    m_szProxyHost = FieldText(text, kProxyTextSize);
    GetPrivateProfileString("PROXY", "User", "", text, sizeof text, iniPath);
    m_szProxyUser = FieldText(text, kProxyTextSize);
    GetPrivateProfileString("PROXY", "pwd", "", text, sizeof text, iniPath);
    m_szProxyPwd = FieldText(text, kProxyTextSize);
}

// Any previous connection is closed first. proxyFailed is set only on a failed proxy connect and
// never cleared, so the caller must start it at FALSE. Port, label and host are stored only after
// a successful connect.
BOOL CGameSession::Connect(const char* label, const char* host, int port, BOOL* proxyFailed) {
    CWaitCursor wait;
    Close();
    const BYTE* greeting = reinterpret_cast<const BYTE*>(GAME_SERVER_GREETING);
    // sizeof on the greeting array counts its terminating zero, so the server receives the zero
    // too.
    const int greetingLength = static_cast<int>(sizeof GAME_SERVER_GREETING); // with the zero
    BOOL connected = FALSE;
    if (m_nProxyNeed) {
        // The proxy connect reaches the game host through the configured proxy; on success its
        // handle is detached and attached to this session, which then sends the greeting and waits
        // for the first data like a direct connect.
        if (!m_proxySocket.ConnectWithTimeout(host, static_cast<UINT>(port), m_nProxyType, m_szProxyHost.c_str(),
                                              static_cast<UINT>(m_nProxyPort), m_szProxyUser.c_str(),
                                              m_szProxyPwd.c_str(), kConnectTimeout, 1)) {
            m_proxySocket.Close();
            if (proxyFailed)
                *proxyFailed = TRUE;
            return FALSE;
        }
        connected = Attach(m_proxySocket.Detach(), nullptr, m_dwNotifyThread, 0, greeting, greetingLength,
                           kFirstDataWaitMs, nullptr, 0, kAttachConnectTimeout);
    } else {
        // A direct connect hands the notify thread set by SetNotifyThread to the base, so that
        // thread must be set before this call.
        connected = CVxlSocket::Connect(host, port, kConnectTimeout, nullptr, m_dwNotifyThread, 0, greeting,
                                        greetingLength, kFirstDataWaitMs, 0);
    }
    if (connected) {
        m_nPort = port;
        m_szLabel = FieldText(label, kLabelSize);
        m_szHost = FieldText(host, kHostSize);
    }
    return connected;
}

// ---- Requests ----

BOOL CGameSession::SendRequest(std::string& errorText, DWORD code, const BYTE* data, size_t length,
                               GameReply& reply, BOOL wait) {
    CWaitCursor cursor;
    // The reply is reset before anything else, so no earlier data or code survives a failed or
    // non-waiting request.
    reply = GameReply();
    if (!IsConnected()) {
        reply.code = GS_NOT_CONNECTED;
        // errorText is overwritten only on the failure paths and for codes GetReplyText knows; on
        // other successes it keeps the caller's contents.
        errorText = "与服务器连接断开。";
        return FALSE;
    }
    VxlMessage request;
    request.header[1] = code;
    request.length = static_cast<INT>(length);
    // A zero length sends no data pointer even when data is non-null.
    request.data = const_cast<BYTE*>(length ? data : nullptr);
    VxlMessageContext context;
    context.socket = static_cast<INT>(GetSocket());
    context.wantsReply = wait ? 1 : 0;

    // The time-out is GetRequestTimeout's count times m_dwTimeoutUnitMs; with a unit of 1000 ms an
    // enter would wait 30 000 ms.
    const DWORD timeoutMs = static_cast<DWORD>(GetRequestTimeout(code)) * m_dwTimeoutUnitMs;
    const DWORD started = GetTickCount();
    VxlMessage answer;
    BOOL timedOut = FALSE;
    // On failure the answer is freed anyway. A time-out sets GS_TIMED_OUT, while a plain send
    // failure leaves the code of the reset reply.
    if (!Request(&context, &request, &answer, &timedOut, timeoutMs, 0, 0, 1, nullptr, 0)) {
        FreeVxlMessage(&answer);
        if (timedOut) {
            reply.code = GS_TIMED_OUT;
            errorText = "请求处理超时。";
        } else {
            errorText = "请求发送失败。";
        }
        return FALSE;
    }
    // Only waited requests enter the statistics, and only they fill the reply; a notice's reply
    // stays as reset. The unsigned tick difference stays right across the counter's wrap-around.
    if (wait) {
        const DWORD elapsed = GetTickCount() - started;
        m_dwReplyTimeSum += elapsed;
        ++m_dwReplyCount;
        m_dwReplyTimeMax = std::max(m_dwReplyTimeMax, elapsed);
        reply.code = answer.Code();
        if (answer.length > 0 && answer.data)
            reply.data.assign(answer.data, answer.data + answer.length);
    }
    FreeVxlMessage(&answer);
    // Runs on every successful send, so a known refusal code gives its text while the function
    // still returns TRUE; callers must check reply.code.
    GetReplyText(errorText, reply.code);
    return TRUE;
}

// Counts in units of m_dwTimeoutUnitMs: 30 for the enter, 15 for the version check, 5 for
// ask-to-leave and game state, 10 for the rest.
int CGameSession::GetRequestTimeout(DWORD code) {
    switch (code) {
    case GR_ENTER_GAME:
        return 30;
    case GR_CHECK_VERSION:
        return 15;
    case GR_ASK_TO_LEAVE:
    case GR_GAME_STATE:
        return 5;
    default:
        return 10;
    }
}

// Sets text only for the codes listed and leaves it untouched for any other, which EnterGame
// relies on to detect a code without text.
void CGameSession::GetReplyText(std::string& text, DWORD code) {
    switch (code) {
    case 1000:
        text = "对象不存在。";
        break;
    case 1001:
        text = "对象已存在。";
        break;
    case GS_REQUEST_FAILED:
        text = "请求处理失败。";
        break;
    case 10000:
        text = "不支持的请求。";
        break;
    case 210008:
        text = "用户认证失败。";
        break;
    case 210010:
        text = "游戏还没有准备好,请稍候再旁观。";
        break;
    case 210020:
        text = "没有空余的旁观位置。";
        break;
    case 210060:
    case 210070:
    case 210078:
        text = "进入游戏失败，请重新开始。";
        break;
    default:
        break;
    }
}

// Unlike GetReplyText this always sets text, with a generic failure message for any code not
// listed.
void CGameSession::GetReplyText2(std::string& text, DWORD code) {
    switch (code) {
    case 50998:
        text = "服务器繁忙！";
        break;
    case 60017:
        text = "该功能暂不支持。";
        break;
    case 60019:
        text = "非常抱歉，系统正在维护中，请稍候再操作。";
        break;
    case 60023:
        text = "与服务器连接已经断开。";
        break;
    case 60027:
        text = "请求失败，请您重新登录大厅进行身份验证。";
        break;
    case 60038:
        text = "用户名位数不正确。";
        break;
    case 60039:
        text = "请先登录游戏大厅。";
        break;
    case 60040:
        text = "对不起，此房间已关闭，请到别的房间。";
        break;
    case 60050:
        text = "该房间暂时关闭，请换一个房间。";
        break;
    case 60078:
        text = "房间未开放。";
        break;
    case 60101:
        text = "帐户已被禁用，请与管理员联系。";
        break;
    default:
        text = "操作失败！";
        break;
    }
}

// The 16-byte header most payloads start with: user, room, table and chair, each a little-endian
// word from the application.
void CGameSession::PutRequestHeader(BYTE* payload) {
    CGameApp* app = GetApp();
    PutInt(payload + 0, app->GetUserId());
    PutInt(payload + 4, app->GetRoomId());
    PutInt(payload + 8, app->GetTableNo());
    PutInt(payload + 12, app->GetChairNo());
}

// The identifier is read into a zeroed buffer and copied, cut to fit with its terminator, into the
// 32-byte field.
void CGameSession::PutMachineId(BYTE* field) {
    char id[MACHINE_ID_SIZE] = {};
    GetMachineId(id);
    PutText(field, kMachineIdField, id);
}

// Sends without waiting; the reply and any error text are dropped, so only the send's success is
// reported.
BOOL CGameSession::SendNotice(DWORD code, const BYTE* payload, size_t length) {
    std::string ignored;
    GameReply reply;
    return SendRequest(ignored, code, payload, length, reply, FALSE);
}

// A failed request or a reply shorter than two words is reported as a busy server, replacing
// SendRequest's text.
BOOL CGameSession::CheckVersion(std::string& errorText, int& newerMajor, int& newerMinor) {
    GameReply reply;
    // The server's version is words 0 and 1 of the reply.
    int major = 0;
    int minor = 0;
    if (!SendRequest(errorText, GR_CHECK_VERSION, nullptr, 0, reply, TRUE) || !reply.Word(0, major) ||
        !reply.Word(1, minor)) {
        errorText = "服务器繁忙，请稍候再试。";
        return FALSE;
    }
    CGameApp* app = GetApp();
    const int ownMajor = app->GetClientVersionMajor();
    const int ownMinor = app->GetClientVersionMinor();
    if (major == ownMajor && minor == ownMinor)
        return TRUE;
    // Newer server major: the client must be replaced, and only newerMajor is set. Older major, or
    // equal major with older minor: the server is updating. Otherwise the server's minor is newer
    // and only newerMinor is set.
    if (major > ownMajor) {
        errorText = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
        newerMajor = major;
    } else if (major < ownMajor || minor < ownMinor) {
        errorText = "服务正在更新中，请稍候再试。";
    } else {
        errorText = "您的游戏程序需要更新。";
        newerMinor = minor;
    }
    return FALSE;
}

// Writes into a buffer the caller zeroed; without an own user record nothing is written, so the
// user id word stays 0 and EnterGame refuses.
void CGameSession::BuildEnterRecordPart1(BYTE* part1) {
    CGameApp* app = GetApp();
    const UserRecord* own = app->FindUser(app->GetUserId());
    if (!own)
        return; // the user id stays 0
    PutInt(part1 + kEnterUserIdAt, own->userId);
    PutInt(part1 + kEnterFlagsAt, own->flags);
    PutInt(part1 + kEnterGameIdAt, app->GetGameId());
    PutInt(part1 + kEnterRoomAt, app->GetRoomId());
    PutInt(part1 + kEnterTableAt, app->GetTableNo());
    PutInt(part1 + kEnterChairAt, app->GetChairNo());
    PutMachineId(part1 + kEnterMachineIdAt);
    PutInt(part1 + kEnterLookOnAt, app->IsLookOn() ? 1 : 0);
    PutInt(part1 + kEnterQuickCatchAt, app->IsQuickCatch() ? 1 : 0);
    PutInt(part1 + kEnterWordAt, app->GetEnterWord());
}

// The own seat entry is encoded right after part 1; EnterGame sends it only in random-table rooms.
void CGameSession::BuildEnterRecordPart2(BYTE* part2) {
    CGameApp* app = GetApp();
    const UserRecord* own = app->FindUser(app->GetUserId());
    if (!own)
        return;
    SeatEntry entry;
    CGameApp::BuildSeatEntry(entry, *own);
    entry.Encode(part2);
}

// Empty data succeeds without touching the buffer. A missing buffer or data longer than its size
// is logged and fails, and nothing is copied.
BOOL CGameSession::CopyToGameDataBuffer(const BYTE* data, size_t length) {
    if (length == 0)
        return TRUE;
    CGameApp* app = GetApp();
    BYTE* buffer = app->GetGameDataBuffer();
    if (!buffer || length > app->GetGameDataBufferSize()) {
        VxlLogPrintf("game data too long! len = %ld, size = %ld\r\n", static_cast<long>(length),
                     static_cast<long>(buffer ? app->GetGameDataBufferSize() : 0));
        return FALSE;
    }
    std::memcpy(buffer, data, length);
    return TRUE;
}

BOOL CGameSession::EnterGame(std::string& errorText) {
    // Zero-initialised so that every field the builders skip goes out as zero.
    BYTE payload[kEnterPart1Size + SeatEntry::kSize] = {};
    BuildEnterRecordPart1(payload);
    BuildEnterRecordPart2(payload + kEnterPart1Size);
    if (ReadLe32(payload + kEnterUserIdAt) == 0) {
        errorText = "对象不存在。";
        return FALSE;
    }
    CGameApp* app = GetApp();
    // Random-table rooms send part 1 and the seat entry; other rooms send part 1 alone.
    const size_t length = app->IsRandomTableRoom() ? sizeof payload : kEnterPart1Size;
    GameReply reply;
    if (!SendRequest(errorText, GR_ENTER_GAME, payload, length, reply, TRUE))
        return FALSE;
    // Any code other than GS_ENTERED is a refusal, including a known one whose text SendRequest
    // already set.
    if (reply.code != GS_ENTERED) {
        // The window closes after a refusal: one whose code has no text of
        // its own still says that the request failed.
        if (errorText.empty())
            GetReplyText(errorText, GS_REQUEST_FAILED);
        return FALSE;
    }
    // The running game's state: the request fails when it does not fit, and
    // the table is not armed for a game that was not entered.
    if (!CopyToGameDataBuffer(reply.data.data(), reply.data.size())) {
        app->SetEnteredRunningGame(FALSE);
        GetReplyText(errorText, GS_REQUEST_FAILED);
        return FALSE;
    }
    // The idle timer is armed only through the application's seam, and only when that seam is set.
    if (CGameApp::PaneSeams().armTableIdleTimer)
        CGameApp::PaneSeams().armTableIdleTimer();
    // A running game is recorded only when the reply carried game data and the user sits at the
    // table: empty data or look-on both give FALSE.
    app->SetEnteredRunningGame(!reply.data.empty() && !app->IsLookOn() ? TRUE : FALSE);
    return TRUE;
}

// Word 0 becomes the option bits whatever the code, but TRUE is returned only for GS_GAME_RUNNING.
BOOL CGameSession::QueryGameState(std::string& errorText) {
    BYTE payload[kHeaderPayloadSize] = {};
    PutRequestHeader(payload);
    GameReply reply;
    if (!SendRequest(errorText, GR_GAME_STATE, payload, sizeof payload, reply, TRUE))
        return FALSE;
    int bits = 0;
    if (reply.Word(0, bits))
        GetApp()->SetOptionBits(bits);
    return reply.code == GS_GAME_RUNNING;
}

// Succeeds only with GS_OK and non-empty data that fits the game data buffer.
BOOL CGameSession::RequestResync(std::string& errorText) {
    BYTE payload[kHeaderPayloadSize] = {};
    PutRequestHeader(payload);
    GameReply reply;
    if (!SendRequest(errorText, GR_RESYNC, payload, sizeof payload, reply, TRUE) || reply.code != GS_OK ||
        reply.data.empty())
        return FALSE;
    return CopyToGameDataBuffer(reply.data.data(), reply.data.size());
}

// A notice: TRUE means the payload was sent, not that the server accepted it.
BOOL CGameSession::SendStartNotice() {
    BYTE payload[kHeaderPayloadSize] = {};
    PutRequestHeader(payload);
    return SendNotice(GR_START_NOTICE, payload, sizeof payload);
}

// Empty data reaches the handlers as a null pointer with length 0. Only GS_OK returns TRUE and
// stops the idle timer through its seam; both limit codes and any other code give FALSE.
BOOL CGameSession::HandleSilverReply(const GameReply& reply) {
    CGameApp* app = GetApp();
    const BYTE* data = reply.data.empty() ? nullptr : reply.data.data();
    const int length = static_cast<int>(reply.data.size());
    switch (reply.code) {
    case kSilverTooLow:
        app->OnSilverTooLow(data, length);
        return FALSE;
    case kSilverTooHigh:
        app->OnSilverTooHigh(data, length);
        return FALSE;
    case GS_OK:
        if (CGameApp::PaneSeams().stopTableIdleTimer)
            CGameApp::PaneSeams().stopTableIdleTimer();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CGameSession::CheckSilverLimits(std::string& errorText) {
    BYTE payload[kHeaderPayloadSize] = {};
    PutRequestHeader(payload);
    GameReply reply;
    if (!SendRequest(errorText, GR_SILVER_LIMITS, payload, sizeof payload, reply, TRUE))
        return FALSE;
    return HandleSilverReply(reply);
}

// A looker-on gets FALSE without a request and without error text.
BOOL CGameSession::RequestChangeTable(std::string& errorText) {
    CGameApp* app = GetApp();
    if (app->IsLookOn())
        return FALSE;
    BYTE payload[kHeaderPayloadSize] = {};
    PutRequestHeader(payload);
    GameReply reply;
    if (!SendRequest(errorText, GR_CHANGE_TABLE, payload, sizeof payload, reply, TRUE))
        return FALSE;
    if (reply.code == GS_OK)
        return TRUE;
    // The too-often refusal puts a system line into the chat as well; any other refusal only
    // returns FALSE.
    if (reply.code == kChangeTooOften)
        CGameApp::AddChatText(" <z=kw系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
    return FALSE;
}

// Sent only by a seated player in a room with option 2 that kicks idle players; otherwise FALSE
// without a request. The reply is judged like the silver-limit check's.
BOOL CGameSession::Request201302(std::string& errorText) {
    CGameApp* app = GetApp();
    if (app->IsLookOn() || !app->HasRoomOption2() || !app->IsIdleKickRoom())
        return FALSE;
    BYTE payload[kHeaderPayloadSize] = {};
    PutRequestHeader(payload);
    GameReply reply;
    if (!SendRequest(errorText, GR_201302, payload, sizeof payload, reply, TRUE))
        return FALSE;
    return HandleSilverReply(reply);
}

// The other-user word is 1 when the leaving user is not the own user; chair is the caller's, not
// looked up.
void CGameSession::BuildLeavePayload(BYTE* payload, int userId, int chair) {
    CGameApp* app = GetApp();
    PutInt(payload + kLeaveUserIdAt, userId);
    PutInt(payload + kLeaveRoomAt, app->GetRoomId());
    PutInt(payload + kLeaveTableAt, app->GetTableNo());
    PutInt(payload + kLeaveChairAt, chair);
    PutInt(payload + kLeaveOtherAt, userId != app->GetUserId() ? 1 : 0);
    PutInt(payload + kLeaveOwnTableAt, app->GetTableNo());
    PutInt(payload + kLeaveOwnChairAt, app->GetChairNo());
    PutInt(payload + kLeaveOwnUserAt, app->GetUserId());
    PutMachineId(payload + kLeaveMachineIdAt);
}

BOOL CGameSession::LeaveNotice(int userId, int chair) {
    BYTE payload[kLeavePayloadSize] = {};
    BuildLeavePayload(payload, userId, chair);
    return SendNotice(GR_LEAVE_NOTICE, payload, sizeof payload);
}

// TRUE means the server refused the leave and text holds the message to show: for the wait refusal
// word 0 gives the seconds, so 30 reads as 必须再等 30 秒钟. Any other code, success included, gives
// FALSE.
BOOL CGameSession::AskToLeave(std::string& text, int userId, int chair) {
    BYTE payload[kLeavePayloadSize] = {};
    BuildLeavePayload(payload, userId, chair);
    GameReply reply;
    if (!SendRequest(text, GR_ASK_TO_LEAVE, payload, sizeof payload, reply, TRUE))
        return FALSE;
    // The refusals hold whatever data came with them; a missing number of
    // seconds reads as 0.
    if (reply.code == kKeepPlaying) {
        text = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
        return TRUE;
    }
    if (reply.code == kRandomTableWait) {
        text = Format("系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。", reply.WordOr0(0));
        return TRUE;
    }
    return FALSE;
}

// The text field is kChatTextMax + 1 bytes, so at most kChatTextMax bytes of text go out, cut on a
// character boundary.
BOOL CGameSession::SendChat(DWORD code, const char* text) {
    BYTE payload[kChatPayloadSize] = {};
    PutRequestHeader(payload);
    PutMachineId(payload + kChatMachineIdAt);
    PutText(payload + kChatTextAt, kChatTextMax + 1, text);
    return SendNotice(code, payload, sizeof payload);
}

BOOL CGameSession::SendChatText(const char* text) {
    return SendChat(GR_CHAT_TEXT, text);
}

BOOL CGameSession::SendChatTextQuiet(const char* text) {
    return SendChat(GR_CHAT_TEXT_QUIET, text);
}

// The chair comes from the application's record of the called user, not from the caller.
BOOL CGameSession::CallUser(int userId) {
    BYTE payload[kCallSize] = {};
    PutRequestHeader(payload);
    PutInt(payload + kCallUserAt, userId);
    PutInt(payload + kCallChairAt, GetApp()->GetUserChair(userId));
    return SendNotice(GR_CALL_USER, payload, sizeof payload);
}

BOOL CGameSession::SendRequest201180(int value) {
    BYTE payload[kValueSize] = {};
    PutRequestHeader(payload);
    PutInt(payload + kValueAt, value);
    return SendNotice(GR_201180, payload, sizeof payload);
}

// Mean and maximum of the waited requests since the last report, each capped at kReplyTimeCap:
// three replies of 900 ms in total give a mean of 300. No replies send zeros. The counters reset
// before sending, so a failed send loses them.
BOOL CGameSession::ReportReplyTimes() {
    DWORD mean = 0;
    DWORD maximum = 0;
    if (m_dwReplyCount > 0) {
        mean = std::min(m_dwReplyTimeSum / m_dwReplyCount, kReplyTimeCap);
        maximum = std::min(m_dwReplyTimeMax, kReplyTimeCap);
    }
    m_dwReplyTimeSum = 0;
    m_dwReplyCount = 0;
    m_dwReplyTimeMax = 0;
    BYTE payload[kReportSize] = {};
    PutInt(payload + 0, GetApp()->GetUserId());
    WriteLe32(payload + 4, mean);
    WriteLe32(payload + 8, maximum);
    return SendNotice(GR_REPLY_TIMES, payload, sizeof payload);
}

// ---- Safe box ----

BOOL CGameSession::QuerySafeBox(std::string& text, int words[8]) {
    CGameApp* app = GetApp();
    if (app->IsLookOn())
        return FALSE;
    BYTE payload[kSafeBoxQuerySize] = {};
    PutInt(payload + kBoxUserIdAt, app->GetUserId());
    PutInt(payload + kBoxGameIdAt, app->GetGameId());
    PutMachineId(payload + kBoxQueryMachineIdAt);
    GameReply reply;
    if (SendRequest(text, GR_SAFEBOX_QUERY, payload, sizeof payload, reply, TRUE) && reply.code == GS_OK &&
        reply.data.size() >= 4 * kSafeBoxWords) {
        for (size_t i = 0; i < kSafeBoxWords; ++i)
            words[i] = reply.WordOr0(i);
        return TRUE;
    }
    GetReplyText2(text, reply.code);
    return FALSE;
}

// Unlike the safe-box query this runs for lookers-on as well, and replyCode is written even when
// the send failed.
BOOL CGameSession::QueryProtectChallenge(std::string& text, int words[6], DWORD& replyCode) {
    CGameApp* app = GetApp();
    BYTE payload[kSafeBoxQuerySize] = {};
    PutInt(payload + kBoxUserIdAt, app->GetUserId());
    PutInt(payload + kBoxGameIdAt, app->GetGameId());
    PutMachineId(payload + kBoxQueryMachineIdAt);
    GameReply reply;
    const BOOL sent = SendRequest(text, GR_SAFEBOX_CHALLENGE, payload, sizeof payload, reply, TRUE);
    replyCode = reply.code;
    if (sent && reply.code == GS_OK && reply.data.size() >= 4 * kChallengeWords) {
        for (size_t i = 0; i < kChallengeWords; ++i)
            words[i] = reply.WordOr0(i);
        return TRUE;
    }
    GetReplyText2(text, reply.code);
    return FALSE;
}

// Deposits pass an answer of 0. The silver word is the own seat record's, or 0 without such a
// record.
void CGameSession::BuildSafeBoxMove(BYTE* payload, int amount, int answer) {
    CGameApp* app = GetApp();
    PutInt(payload + kBoxUserIdAt, app->GetUserId());
    PutInt(payload + kBoxGameIdAt, app->GetGameId());
    PutInt(payload + kBoxRoomAt, app->GetRoomId());
    PutInt(payload + kBoxTableAt, app->GetTableNo());
    PutInt(payload + kBoxChairAt, app->GetChairNo());
    PutInt(payload + kBoxAmountAt, amount);
    PutInt(payload + kBoxAnswerAt, answer);
    PutMachineId(payload + kBoxMoveMachineIdAt);
    const UserRecord* own = app->GetOwnSeatRecord();
    PutInt(payload + kBoxSilverAt, own ? own->silver : 0);
}

// TRUE when the code has a text of its own: the shared codes first, then those only of a take or
// only of a deposit. FALSE leaves text unchanged for the caller's GetReplyText2 fallback.
BOOL CGameSession::GetSafeBoxMoveText(std::string& text, const GameReply& reply, bool take) {
    const std::string title = GetApp()->GetTitleText();
    char buffer[512];
    switch (reply.code) {
    case 60042:
        std::snprintf(buffer, sizeof buffer, "系统禁止在【%s】里存放银子。", title.c_str());
        text = buffer;
        return TRUE;
    case 60005:
        text = take ? "您的保险箱里的银子不够。" : "您的划帐数额超过现在拥有的金额。";
        return TRUE;
    case 211422:
        text = "正在玩的游戏不能划帐。";
        return TRUE;
    case 211421:
        text = "已经准备的游戏不能划帐。";
        return TRUE;
    default:
        break;
    }
    if (take) {
        switch (reply.code) {
        case 1011:
            text = "保护密码计算结果错误。";
            return TRUE;
        case 211425:
            text = Format("高于房间最高银子限制【%d两】。", reply.WordOr0(0));
            return TRUE;
        case 60029:
            text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
            return TRUE;
        case 60086: {
            // Word 1 is the daily limit and word 0 is subtracted from it, saturated to the int
            // range: a limit of 100000 with word 0 at 30000 leaves 70000; zero or less gives the
            // over-limit text.
            const int limit = reply.WordOr0(1);
            const int left = SaturateInt(static_cast<long long>(limit) - reply.WordOr0(0),
                                         "daily safe-box limit: silver left");
            if (left > 0)
                std::snprintf(buffer, sizeof buffer, "系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%d两。",
                              title.c_str(), limit, left);
            else
                std::snprintf(buffer, sizeof buffer,
                              "系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。", title.c_str(),
                              limit);
            text = buffer;
            return TRUE;
        }
        default:
            return FALSE;
        }
    }
    switch (reply.code) {
    case 211424:
        text = Format("低于房间最低银子限制【%d两】。", reply.WordOr0(0));
        return TRUE;
    case 60070:
        text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。", reply.WordOr0(0));
        return TRUE;
    case 60071:
        text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。",
                      reply.WordOr0(0));
        return TRUE;
    default:
        return FALSE;
    }
}

// Without safe-box use this returns FALSE without a request and without text.
BOOL CGameSession::DepositSilver(std::string& text, int amount) {
    if (!GetApp()->CanUseSafeBox())
        return FALSE;
    BYTE payload[kSafeBoxMoveSize] = {};
    BuildSafeBoxMove(payload, amount, 0);
    GameReply reply;
    const BOOL sent = SendRequest(text, GR_SAFEBOX_DEPOSIT, payload, sizeof payload, reply, TRUE);
    if (sent && reply.code == GS_OK)
        return TRUE;
    if (!GetSafeBoxMoveText(text, reply, false))
        GetReplyText2(text, reply.code);
    return FALSE;
}

// A successful take also sets a confirmation text, which a deposit does not.
BOOL CGameSession::TakeSilver(std::string& text, int amount, int answer) {
    if (!GetApp()->CanUseSafeBox())
        return FALSE;
    BYTE payload[kSafeBoxMoveSize] = {};
    BuildSafeBoxMove(payload, amount, answer);
    GameReply reply;
    const BOOL sent = SendRequest(text, GR_SAFEBOX_TAKE, payload, sizeof payload, reply, TRUE);
    if (sent && reply.code == GS_OK) {
        text = "银子已经成功划入您指定的游戏。";
        return TRUE;
    }
    if (!GetSafeBoxMoveText(text, reply, true))
        GetReplyText2(text, reply.code);
    return FALSE;
}

// ---- The application's seams ----

GameServerSeams SessionServerSeams() {
    // Each seam fetches the session through the application and does nothing useful without one.
    GameServerSeams seams;
    seams.connect = [](CGameApp& app, BOOL& proxyFailed, std::string& proxyHost) -> BOOL {
        CGameSession* session = app.GetSession();
        if (!session)
            return FALSE;
        // The order matters: proxy settings, then the channel cipher, then the notify thread, all
        // before Connect, which uses them. The label is empty.
        session->LoadProxySettings(GetHallIniPath().c_str());
        session->EnableChannelCipher();
        session->SetNotifyThread(CGameCommThread::RunningThreadId());
        const BOOL connected = session->Connect("", app.GetServerHost().c_str(), app.GetPort(), &proxyFailed);
        // Only a failed connect reports the proxy host, for the caller's message.
        if (!connected)
            proxyHost = session->GetProxyHost();
        return connected;
    };
    seams.checkVersion = [](CGameApp& app, std::string& errorText, int& newerMajor, int& newerMinor) -> BOOL {
        CGameSession* session = app.GetSession();
        // Without a session the version check counts as passed.
        return session ? session->CheckVersion(errorText, newerMajor, newerMinor) : TRUE;
    };
    seams.leaveNotice = [](CGameApp& app) {
        if (CGameSession* session = app.GetSession())
            session->LeaveNotice(app.GetUserId(), app.GetChairNo());
    };
    seams.disconnect = [](CGameApp& app) {
        if (CGameSession* session = app.GetSession())
            session->Disconnect();
    };
    return seams;
}
