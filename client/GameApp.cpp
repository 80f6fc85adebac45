/*
 * Implements the application object that starts and stops the game client and keeps its shared
 * state. InitInstance runs the start-up chain (log, skin, the hall's command line, Winsock, the
 * rich edit control, the communication thread, then the server connection through m_serverSeams),
 * and any failing step ends start-up with FALSE after a system box or a banner. Seat and looker-on
 * records come from notification payloads or the hall's snapshot; the user lookups read them,
 * searching seats before lookers-on. Boxes, notices and pane actions go through the static
 * BoxHandlers and PaneSeams so tests can replace them. Banners reach the communication thread as
 * posted messages, and web pages open on a worker thread that hands its job back to the main
 * window.
 */
#include "client/GameApp.h"

#include <cstdio>
#include <cstring>

#include "client/GameChatView.h"
#include "client/GameCommThread.h"
#include "client/GameMessageBox.h"
#include "client/GameNoticeBox.h"
#include "client/GamePaths.h"
#include "client/GameSession.h"
#include "client/GameTableView.h"
#include "client/LinkScheme.h"
#include "client/ModalOwner.h"
#include "client/SkinManager.h"
#include "client/RoomSnapshot.h"
#include "net/LittleEndian.h"
#include "net/SaturatedInt.h"
#include "net/VxlLog.h"
#include "net/VxlSocket.h"
#include "platform/base/Gbk.h"
#include "widgets/RichChatCtrl.h"

IMPLEMENT_DYNAMIC(CGameApp, CWinApp)

namespace {

// The log's name and option word.
constexpr char kLogName[] = "Game";
constexpr DWORD kLogFlags = 0xA001D;
// Portrait image lists.
constexpr int kLargePortraitSize = 32;
constexpr int kSmallPortraitSize = 16;
// Colour bitmaps with a mask, so the portraits' mask colour (kPortraitMask) is drawn as
// transparent.
constexpr UINT kPortraitListFlags = ILC_COLORDDB | ILC_MASK;
// The banner shows this much of a page's address.
constexpr size_t kBannerUrlBytes = 32;
// How long the banner of an opening page stays.
constexpr int kOpenPageBannerSeconds = 15;
// Countdown of the safe-box questions and notices.
constexpr int kSilverBoxSeconds = 10;
// Style words passed as they stand: the question style to the modal box of OfferSafeBox, the
// notice style to its notice when the safe box cannot be used.
constexpr UINT kQuestionStyle = 0x21;
constexpr UINT kNoticeStyle = 0x41;
// A silver reply needs words 0-3.
constexpr int kSilverReplyMinLength = 16;

// Captions of the OK and Cancel buttons of the safe-box question and notice.
const char kOk[] = "确定";
const char kCancel[] = "取消";

// The index-th little-endian 32-bit word, read at byte 4 * index; for example index 3 reads bytes
// 12-15. Callers must already have checked that the payload reaches that far.
int Word(const BYTE* data, int index) {
    return static_cast<int>(ReadLe32(data + 4 * index));
}

// The program's module for its resources: the instance AfxWinMain was given;
// before that (tests) any non-null module names the program's own resources.
HINSTANCE ResourceModule() {
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : reinterpret_cast<HINSTANCE>(1);
}

// Chairs 0 to kChairs - 1 (0-7); every index into m_seats from a number out of a payload or a
// caller is checked here first.
bool ValidChair(int chair) {
    return chair >= 0 && chair < CGameApp::kChairs;
}

// The first bytes of a text, cut on a character boundary.
std::string CutGbk(const std::string& text, size_t maxBytes) {
    return text.substr(0, platform::GbkCutLength(text, maxBytes));
}

// The worker of OpenWebPage: the browser, else the shell's own opener; then
// the job goes back to the main window, or is freed when it cannot.
DWORD OpenWebPageWorker(LPVOID parameter) {
    // The worker owns the job until PostMessage succeeds; after that the main window's handler of
    // WM_GAME_WEBPAGE_DONE frees it.
    auto* job = static_cast<WebPageJob*>(parameter);
    const HINSTANCE browser = ShellExecute(nullptr, nullptr, "iexplore", job->url, nullptr, SW_SHOWNORMAL);
    // ShellExecute results of 32 or less are failures, so the URL is then opened with its
    // registered handler through the "open" verb.
    if (platform::web::ShellResult(browser) <= 32)
        ShellExecute(nullptr, "open", job->url, nullptr, nullptr, SW_SHOWNORMAL);
    // The 32-bit window id saved by OpenWebPage, widened back to a handle; zero means there was no
    // main window.
    HWND mainWnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(job->mainWnd));
    if (!mainWnd || !::PostMessage(mainWnd, WM_GAME_WEBPAGE_DONE, reinterpret_cast<WPARAM>(job), 0))
        FreeWebPageJob(job);
    return 0;
}

} // namespace

// The one place a WebPageJob is deleted, reached from the worker's failure path, OpenWebPage's
// thread failure and the main window.
void FreeWebPageJob(WebPageJob* job) {
    delete job;
}

CGameApp::CGameApp(LPCSTR shortName, int defaultPort, int versionMajor, int versionMinor)
    : m_nClientMajor(versionMajor),
      m_nClientMinor(versionMinor),
      m_nDefaultPort(defaultPort),
      m_strShortName(shortName ? shortName : "") {
    // A screen 600 pixels high or less counts as small: 800x600 is small, 1024x768 is not.
    m_bSmallScreen = GetSystemMetrics(SM_CYSCREEN) <= 600 ? TRUE : FALSE;
    // Both portrait lists start with room for 4 images and grow by 1 each time; LoadPortrait adds
    // to them in step.
    m_largePortraits.Create(kLargePortraitSize, kLargePortraitSize, kPortraitListFlags, 4, 1);
    m_smallPortraits.Create(kSmallPortraitSize, kSmallPortraitSize, kPortraitListFlags, 4, 1);
    // The default server seams; tests replace them through ServerSeams() before InitInstance
    // connects.
    m_serverSeams = SessionServerSeams();
    // The table and chat view code are handed the one static GamePaneSeams.
    TableViewPaneSeams(PaneSeams());
    ChatViewPaneSeams(PaneSeams());
}

CGameApp::~CGameApp() {
    // A relaunch asked for during the run happens only here, once the application object is
    // destroyed, with the command line RelaunchSelf builds.
    if (m_bRelaunchOnExit)
        RelaunchSelf();
}

CGameApp* CGameApp::GetApp() {
    // Null when there is no application object or it is not a CGameApp.
    return dynamic_cast<CGameApp*>(AfxGetApp());
}

// ---- Start-up and shut-down ----

void CGameApp::OpenGameLog() {
    VxlLogInit(kLogName, kLogFlags);
}

BOOL CGameApp::InitInstance() {
    // The log opens first so that every later start-up failure can be logged.
    OpenGameLog();
    InitSkinManager();
    // The command line comes before Winsock, so a program not started by the hall stops before
    // anything else is set up.
    if (!ParseHallCommandLine())
        return FALSE;
    // The control container and 3D controls need nothing on this platform.
    RegisterSocketWindowClass();
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        BoxHandlers().systemBox("Windows通信端口初始化失败。", MB_ICONSTOP);
        return FALSE;
    }
    InitRichEdit20(); // the chat pane's control; it loads again on creation if this failed
    // The communication thread must run before ConnectGameServer, because ShowWaitBanner does
    // nothing while the thread is not running.
    if (!StartCommThread()) {
        BoxHandlers().systemBox("通讯线程创建失败。", MB_ICONSTOP);
        return FALSE;
    }
    return ConnectGameServer();
}

int CGameApp::ExitInstance() {
    ExitSkinManager();
    VxlLogTerm();
    UnregisterSocketWindowClass();
    // Waits up to kCommStopWaitMs (1000 ms) for the communication thread to end.
    StopCommThread();
    return CWinApp::ExitInstance();
}

void CGameApp::InitSkinManager() {
    if (CSkinManager* skins = GetSkinManager())
        skins->Init();
}

void CGameApp::ExitSkinManager() {
    if (CSkinManager* skins = GetSkinManager())
        skins->Exit();
}

BOOL CGameApp::ParseHallCommandLine() {
    // Offline mode takes nothing from the command line.
    if (m_bOffline)
        return TRUE;
    const int fields = ::ParseHallCommandLine(GetCommandLine(), m_nDefaultPort, m_cmdLine);
    // Too few fields means the program was not started by the hall; it offers to start the hall,
    // and start-up ends whatever the answer.
    if (fields < HALL_CMDLINE_MIN_FIELDS) {
        if (BoxHandlers().systemBox("该程序必须从游戏大厅中启动,是否启动游戏大厅？", MB_YESNO | MB_ICONINFORMATION) ==
            IDYES)
            StartHall();
        return FALSE;
    }
    // Optional fields replace the room record's words only when the command line carries them.
    if (m_cmdLine.hasOptionBits)
        m_room.optionBits = m_cmdLine.optionBits;
    if (m_cmdLine.hasRoomOptions)
        m_room.roomOptions = m_cmdLine.roomOptions;
    if (m_cmdLine.hasRoomWord14)
        m_room.reservedWord = m_cmdLine.roomWord14;
    return TRUE;
}

BOOL CGameApp::ConnectGameServer() {
    if (m_bOffline)
        return TRUE;
    ShowWaitBanner("正在连接游戏服务器......", TRUE);
    BOOL proxyFailed = FALSE;
    std::string proxyHost;
    // A missing connect seam counts as a failed connection; a missing version check passes.
    const BOOL connected = m_serverSeams.connect ? m_serverSeams.connect(*this, proxyFailed, proxyHost) : FALSE;
    if (!connected) {
        char text[256];
        if (proxyFailed)
            std::snprintf(text, sizeof text, "无法连接代理服务器【%s】，请检查设置是否正确。", proxyHost.c_str());
        else
            std::snprintf(text, sizeof text, "无法连接游戏服务器，请稍后再试。");
        return FailConnect(text);
    }
    std::string errorText;
    const BOOL versionOk = m_serverSeams.checkVersion
                               ? m_serverSeams.checkVersion(*this, errorText, m_nNewerServerMajor, m_nNewerServerMinor)
                               : TRUE;
    if (!versionOk)
        return FailConnect(errorText);
    // With m_bKeepBanner set, the connecting banner stays up after success.
    if (!m_bKeepBanner)
        ShowWaitBanner(nullptr, FALSE);
    return TRUE;
}

BOOL CGameApp::FailConnect(const std::string& text) {
    VxlLogPrintf("%s\r\n", text.c_str());
    ShowWaitBanner(text.c_str(), TRUE);
    // Sleep blocks the calling thread for kFailureShowMs (3000 ms) so the failure stays readable
    // in the banner before the hall is told.
    Sleep(kFailureShowMs);
    // The hall is told with a null main window because none exists yet at this stage.
    NotifyHallExit(nullptr);
    return FALSE;
}

BOOL CGameApp::StartCommThread() {
    return CGameCommThread::BeginRunning();
}

void CGameApp::StopCommThread() {
    CGameCommThread::EndRunning(kCommStopWaitMs);
}

void CGameApp::CloseSession() {
    if (m_serverSeams.disconnect)
        m_serverSeams.disconnect(*this);
}

void CGameApp::LeaveGame() {
    // The leave notice goes out before the pane reset and before the session closes, while the
    // connection still exists.
    if (m_serverSeams.leaveNotice)
        m_serverSeams.leaveNotice(*this);
    if (PaneSeams().resetTablePane)
        PaneSeams().resetTablePane();
    CloseSession();
}

// ---- Hooks with nothing to do at this level ----

BOOL CGameApp::IsPlaying() {
    // Playing means the table pane's one-second clock timer runs; FALSE while no pane has set that
    // seam.
    return PaneSeams().clockRunning ? PaneSeams().clockRunning() : FALSE;
}

CGameNotifyHandler* CGameApp::GetNotifyHandler() {
    return nullptr;
}

// The base hooks answer null, zero or FALSE; callers such as InitSkinManager must treat null as
// nothing to do.
CSkinManager* CGameApp::GetSkinManager() {
    return nullptr;
}

CGameSession* CGameApp::GetSession() {
    return nullptr;
}

BOOL CGameApp::IsQuickCatch() {
    return FALSE;
}

BYTE* CGameApp::GetGameDataBuffer() {
    return nullptr;
}

size_t CGameApp::GetGameDataBufferSize() {
    return 0;
}

void CGameApp::PlaySoundRes(UINT, DWORD) {}

BOOL CGameApp::IsSilent() {
    return FALSE;
}

// ---- Starting programs ----

void CGameApp::StartSelf(const std::string& arguments) {
    char path[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, path, sizeof path);
    // The running module's own path, a space and the argument text, e.g. "<path> -x" for arguments
    // "-x".
    std::string line = std::string(path) + " " + arguments;
    STARTUPINFO startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION process;
    // On failure only a log line is written; on success both handles are closed at once, so the
    // new process runs on its own.
    if (!CreateProcess(path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        VxlLogPrintf("cannot start %s again (error %lu)\r\n", path, static_cast<unsigned long>(GetLastError()));
        return;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

void CGameApp::RunSelfWithArgs(LPCSTR arguments) {
    // These two fields change in this process's record only; the new process receives nothing but
    // the argument text.
    m_cmdLine.autoStart = 1;
    m_cmdLine.lookOn = 0;
    StartSelf(arguments ? arguments : "");
}

void CGameApp::RelaunchSelf() {
    m_cmdLine.autoStart = 1;
    m_cmdLine.lookOn = 0;
    // The new command line is built from the record with autoStart 1 and lookOn 0, together with
    // the room's three option words.
    StartSelf(BuildRelaunchCommandLine(m_cmdLine, m_room.optionBits, m_room.roomOptions, m_room.reservedWord));
}

void CGameApp::StartHall() {
    const std::string hall = GetHallExePath();
    char commandLine[1] = {};
    STARTUPINFO startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process;
    // An empty hall path counts as a failed start and is only logged.
    if (hall.empty() ||
        !CreateProcess(hall.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        VxlLogPrintf("cannot start the hall \"%s\"\r\n", hall.c_str());
        return;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

void CGameApp::ListSoundFolders(std::vector<std::string>& list0, std::vector<std::string>& list1) {
    const std::string pattern = GetExeDir() + "Sound\\*.*";
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        // Only subfolders of the program's Sound folder count, and never "." or "..".
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..")
            continue;
        // Folders are sorted by first character: "0..." names go to list0, "1..." names to list1,
        // the rest are skipped; the lists are appended to, not cleared.
        if (name[0] == '0')
            list0.push_back(name);
        else if (name[0] == '1')
            list1.push_back(name);
    } while (FindNextFile(find, &found));
    FindClose(find);
}

// ---- Seats from notifications ----

BOOL CGameApp::LoadSeats211028(const BYTE* payload, int length) {
    // Words 0-2, then the user ids from word 3, then count entries from 64.
    if (!payload || length < kSeats211028EntriesAt) {
        VxlLogPrintf("211028: %d bytes are too short\r\n", length);
        return FALSE;
    }
    // The seat count must lie in 0-8, and the entries must fit: count 3 needs 64 + 3 *
    // SeatEntry::kSize bytes. The sum is computed in long long so it cannot overflow.
    const int count = Word(payload, 2);
    if (count < 0 || count > kChairs ||
        kSeats211028EntriesAt + static_cast<long long>(SeatEntry::kSize) * count > length) {
        VxlLogPrintf("211028: %d seats do not fit in %d bytes\r\n", count, length);
        return FALSE;
    }
    // The own chair is the position of the own user id among words 3 onward; with no match chairNo
    // keeps its value.
    for (int i = 0; i < count; ++i)
        if (Word(payload, 3 + i) == m_cmdLine.userId) {
            m_cmdLine.chairNo = i;
            break;
        }
    m_cmdLine.tableNo = Word(payload, 1);
    m_table.tableNo = m_cmdLine.tableNo;
    m_table.seatCount = count;
    // All eight seats are cleared first, so chairs past count end up empty.
    for (UserRecord& seat : m_seats)
        seat = UserRecord{};
    for (int i = 0; i < count; ++i)
        CopySeatEntry(m_seats[i], SeatEntry::Decode(payload + kSeats211028EntriesAt + SeatEntry::kSize * i));
    return TRUE;
}

BOOL CGameApp::LoadSeats211700(const BYTE* payload, int length) {
    if (!payload || length < kSeats211700EntriesAt) {
        VxlLogPrintf("211700: %d bytes are too short\r\n", length);
        return FALSE;
    }
    // The own chair must be 0-7; the count has no upper bound, so the long long sum keeps a huge
    // count from wrapping past the length check.
    const int ownChair = Word(payload, 3);
    const int count = Word(payload, 4);
    if (!ValidChair(ownChair) || count < 0 ||
        kSeats211700EntriesAt + static_cast<long long>(SeatEntry::kSize) * count > length) {
        VxlLogPrintf("211700: chair %d, %d seats in %d bytes refused\r\n", ownChair, count, length);
        return FALSE;
    }
    m_cmdLine.chairNo = ownChair;
    m_cmdLine.tableNo = Word(payload, 2);
    m_table.tableNo = m_cmdLine.tableNo;
    m_table.seatCount = count;
    for (UserRecord& seat : m_seats)
        seat = UserRecord{};
    // Entries go to the chair they name; entries naming a chair outside 0-7 are skipped, and a
    // later entry for the same chair replaces an earlier one.
    for (int i = 0; i < count; ++i) {
        const SeatEntry entry = SeatEntry::Decode(payload + kSeats211700EntriesAt + SeatEntry::kSize * i);
        if (ValidChair(entry.chair))
            CopySeatEntry(m_seats[entry.chair], entry);
    }
    return TRUE;
}

// ---- Users ----

UserRecord* CGameApp::GetSeatRecord(int chair) {
    return ValidChair(chair) ? &m_seats[chair] : nullptr;
}

// The hall's looker-on places are the application's records, one for one.
static_assert(CGameApp::kLookers == HALL_LOOKER_COUNT);

UserRecord* CGameApp::GetLookerRecord(int slot) {
    return slot >= 0 && slot < kLookers ? &m_lookers[slot] : nullptr;
}

UserRecord* CGameApp::FindSeated(int userId) {
    for (UserRecord& seat : m_seats)
        if (seat.userId == userId)
            return &seat;
    return nullptr;
}

UserRecord* CGameApp::FindLooker(int userId) {
    for (UserRecord& looker : m_lookers)
        if (looker.userId == userId)
            return &looker;
    return nullptr;
}

UserRecord* CGameApp::FindUser(int userId) {
    UserRecord* seated = FindSeated(userId);
    // Seats are searched before lookers-on, so a user in both is answered from the seat record.
    return seated ? seated : FindLooker(userId);
}

std::string CGameApp::DisplayName(const UserRecord& record) {
    // With a nickname the text is "name[nick]": user name "abc" with nickname "x" gives "abc[x]".
    return record.nickname.empty() ? record.userName : record.userName + "[" + record.nickname + "]";
}

int CGameApp::GetChairUserId(int chair) {
    const UserRecord* seat = GetSeatRecord(chair);
    // 0 for a chair outside 0-7.
    return seat ? seat->userId : 0;
}

int CGameApp::GetUserPortrait(int userId) {
    const UserRecord* user = FindUser(userId);
    return user ? user->portrait : 0;
}

int CGameApp::GetUserChair(int userId) {
    const UserRecord* user = FindUser(userId);
    // -1 when the id is in neither seats nor lookers-on.
    return user ? user->chair : -1;
}

std::string CGameApp::GetChairUserName(int chair) {
    const UserRecord* seat = GetSeatRecord(chair);
    return seat ? seat->userName : std::string();
}

std::string CGameApp::GetChairDisplayName(int chair) {
    const UserRecord* seat = GetSeatRecord(chair);
    return seat ? DisplayName(*seat) : std::string();
}

std::string CGameApp::GetUserName(int userId) {
    const UserRecord* user = FindUser(userId);
    return user ? user->userName : std::string();
}

std::string CGameApp::GetUserDisplayName(int userId) {
    const UserRecord* user = FindUser(userId);
    return user ? DisplayName(*user) : std::string();
}

BOOL CGameApp::IsFriendUser(int userId) {
    const UserRecord* user = FindUser(userId);
    return user ? user->friendFlag : 0;
}

BOOL CGameApp::IsUnwelcomeUser(int userId) {
    const UserRecord* user = FindUser(userId);
    return user ? user->unwelcomeFlag : 0;
}

BOOL CGameApp::IsKnownUser(int userId) {
    const UserRecord* user = FindUser(userId);
    return user ? user->knownFlag : 0;
}

BOOL CGameApp::IsMemberUser(int userId) {
    const UserRecord* user = FindUser(userId);
    // Bit 1 of the record's flags.
    return user && (user->flags & 1) ? TRUE : FALSE;
}

BOOL CGameApp::IsHighlightUser(int userId) {
    // The looker-on record decides for someone who is both seated and looking on.
    const UserRecord* looker = FindLooker(userId);
    const UserRecord* user = looker ? looker : FindSeated(userId);
    // Bit 0x1000 of the chosen record's flags.
    return user && (user->flags & 0x1000) ? TRUE : FALSE;
}

BOOL CGameApp::IsLookerOnUser(int userId) {
    // Listed among lookers-on and in no seat.
    return FindLooker(userId) && !FindSeated(userId) ? TRUE : FALSE;
}

std::string CGameApp::GetLevelName(int level) const {
    const auto found = m_levelNames.find(level);
    return found != m_levelNames.end() ? found->second : std::string();
}

void CGameApp::CopySeatEntry(UserRecord& record, const SeatEntry& entry) const {
    ::CopySeatEntry(record, entry, [this](int level) { return GetLevelName(level); });
}

void CGameApp::BuildSeatEntry(SeatEntry& entry, const UserRecord& record) {
    ::BuildSeatEntry(entry, record);
}

// ---- Portraits ----

void CGameApp::LoadPortrait(int portrait) {
    // Each portrait number is loaded once; a portrait whose picture and default icon both fail
    // gets no map entry and is tried again on the next call.
    if (m_portraitMap.count(portrait))
        return;
    int index = -1;
    const std::string path = GetPortraitFilePath(portrait);
    if (HANDLE picture = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)) {
        CBitmap bitmap;
        bitmap.Attach(static_cast<HBITMAP>(picture));
        // The image list keeps its own copy, so the attached bitmap can go when this block ends.
        index = m_largePortraits.Add(&bitmap, kPortraitMask);
    }
    if (index < 0) {
        if (HICON icon = ::LoadIcon(ResourceModule(), MAKEINTRESOURCE(kDefaultPortraitIcon)))
            index = m_largePortraits.Add(icon);
    }
    if (index < 0) {
        VxlLogPrintf("portrait %d: neither its picture nor the default icon could be loaded\r\n", portrait);
        return;
    }
    // The small list gets its image taken from the large list's new image, in the same order of
    // additions as the large list.
    if (HICON small = m_largePortraits.ExtractIcon(index)) {
        m_smallPortraits.Add(small);
        DestroyIcon(small);
    }
    m_portraitMap[portrait] = index;
}

void CGameApp::SetRankingPage(const std::string& address) {
    // Cut on a character boundary to at most 1023 bytes; a 1500-byte address keeps only its first
    // whole characters up to that length.
    m_strRankingPage = address.substr(0, platform::GbkCutLength(address, kRankingPageSize - 1));
}

int CGameApp::GetPortraitImage(int portrait) const {
    const auto found = m_portraitMap.find(portrait);
    return found != m_portraitMap.end() ? found->second : -1;
}

void CGameApp::LoadSeatPortraits() {
    // Only occupied seats (user id not 0) have their portraits loaded.
    for (const UserRecord& seat : m_seats)
        if (seat.userId != 0)
            LoadPortrait(seat.portrait);
}

// ---- Silver limits ----

BOOL CGameApp::CanUseSafeBox() {
    // Needs the player seated rather than looking on, option bit 4 and room option bit 0x1000000.
    return !IsLookOn() && HasSafeBoxOption() && (m_room.roomOptions & 0x1000000) ? TRUE : FALSE;
}

void CGameApp::OnSilverTooLow(const BYTE* reply, int length) {
    OfferSafeBox(reply, length, true);
}

void CGameApp::OnSilverTooHigh(const BYTE* reply, int length) {
    OfferSafeBox(reply, length, false);
}

void CGameApp::OfferSafeBox(const BYTE* reply, int length, bool tooLow) {
    // Words 2 and 3 end at byte 16, so shorter replies are logged and dropped.
    if (!reply || length < kSilverReplyMinLength) {
        VxlLogPrintf("silver reply of %d bytes ignored\r\n", length);
        return;
    }
    const int carried = Word(reply, 2);
    const int limit = Word(reply, 3);
    // Without the safe box only a notice is shown, with no offer to move silver.
    if (!CanUseSafeBox()) {
        ShowNotice(tooLow ? "客官您的银子不够啦，取点银子再来吧！" : "客官，您的银子也太多了，快去存起来吧！", kOk,
                   kCancel, kSilverBoxSeconds, kNoticeStyle);
        return;
    }
    // The two words may lie further apart than a 32-bit figure goes.
    const long long apart = static_cast<long long>(limit) - carried;
    char text[256];
    if (tooLow)
        std::snprintf(text, sizeof text,
                      "本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%d两,是否从保险箱划银？", limit,
                      carried, SaturateInt(apart, "silver below the room's least"));
    else
        std::snprintf(text, sizeof text,
                      "本房间最多可携带银子%d两\r\n您携带了%d两\r\n仍超了%d两,是否将银子存入保险箱？", limit,
                      carried, SaturateInt(-apart, "silver above the room's most"));
    int countdown = kSilverBoxSeconds;
    // Only the OK answer has the chat pane set the carried silver to the room's limit; any other
    // answer changes nothing.
    if (ShowMessageBox(text, kOk, kCancel, &countdown, kQuestionStyle) == IDOK && PaneSeams().setCarriedSilver)
        PaneSeams().setCarriedSilver(limit);
}

// ---- Boxes, banner and chat ----

GameBoxHandlers& CGameApp::BoxHandlers() {
    // Built once on first use; a member replaced here is used by every later box and notice.
    static GameBoxHandlers handlers{
        &RunGameMessageBox,
        &OpenGameNotice,
        [](const std::string& text, UINT type) {
            CWinApp* app = AfxGetApp();
            // The system box takes the application's name as caption, or none while there is no
            // application object.
            return ::MessageBox(nullptr, text.c_str(), app ? app->m_pszAppName : nullptr, type);
        },
    };
    return handlers;
}

int CGameApp::RunGameMessageBox(const std::string& text, const std::string& okCaption,
                                const std::string& cancelCaption, int& countdown, UINT style) {
    CGameMessageBox box(GetModalOwner());
    box.m_strText = text;
    box.m_strOkCaption = okCaption;
    box.m_strCancelCaption = cancelCaption;
    box.SetCountdown(countdown);
    box.SetStyle(style);
    const INT_PTR answer = box.DoModal();
    // The countdown is written back as the box left it, so the caller sees the time that remained.
    countdown = box.GetCountdown();
    if (answer != IDOK && answer != IDCANCEL) {
        // A box that could not be shown counts as the cancelling answer.
        VxlLogPrintf("message box (style 0x%x) could not be shown: %s\r\n", style, text.c_str());
        return IDCANCEL;
    }
    return static_cast<int>(answer);
}

void CGameApp::OpenGameNotice(const GameNotice& notice) {
    // The modeless box is not deleted here; once created it owns itself.
    auto* box = new CGameNoticeBox(AfxGetMainWnd());
    box->SetText(notice.text.c_str());
    box->SetCaptions(notice.okCaption.c_str(), notice.cancelCaption.c_str());
    if (!notice.linkUrl.empty())
        box->SetLink(notice.linkUrl.c_str(), notice.linkSigned);
    box->SetStyle(notice.style);
    box->SetCountdown(notice.countdown);
    box->SetExtraHeight(notice.extraHeight);
    // A box that cannot be made has deleted itself.
    if (!box->CreateNotice(AfxGetMainWnd()))
        VxlLogPrintf("notice could not be shown: %s\r\n", notice.text.c_str());
}

GamePaneSeams& CGameApp::PaneSeams() {
    static GamePaneSeams seams;
    return seams;
}

int CGameApp::ShowMessageBox(LPCSTR text, LPCSTR okCaption, LPCSTR cancelCaption, int* countdown, UINT style, int,
                             int, int, int) {
    // With a null countdown the box gets 0 seconds and nothing is written back; null texts become
    // empty strings.
    int seconds = countdown ? *countdown : 0;
    const int answer = BoxHandlers().messageBox(text ? text : "", okCaption ? okCaption : "",
                                                cancelCaption ? cancelCaption : "", seconds, style);
    if (countdown)
        *countdown = seconds;
    return answer;
}

void CGameApp::ShowNotice(LPCSTR text, LPCSTR okCaption, LPCSTR cancelCaption, int countdown, UINT style,
                          int extraHeight, int, int, int) {
    GameNotice notice;
    notice.text = text ? text : "";
    notice.okCaption = okCaption ? okCaption : "";
    notice.cancelCaption = cancelCaption ? cancelCaption : "";
    notice.countdown = countdown;
    notice.style = style;
    notice.extraHeight = extraHeight;
    BoxHandlers().notice(notice);
}

void CGameApp::ShowNoticeWithLink(LPCSTR text, LPCSTR okCaption, LPCSTR cancelCaption, LPCSTR url, BOOL linkSigned,
                                  int countdown, UINT style, int, int, int, int) {
    GameNotice notice;
    notice.text = text ? text : "";
    notice.okCaption = okCaption ? okCaption : "";
    notice.cancelCaption = cancelCaption ? cancelCaption : "";
    notice.linkUrl = url ? url : "";
    // The notice keeps its default extraHeight of 0; the trailing options are ignored.
    notice.linkSigned = linkSigned;
    notice.countdown = countdown;
    notice.style = style;
    BoxHandlers().notice(notice);
}

void CGameApp::ShowWaitBanner(LPCSTR text, BOOL show) {
    if (!CGameCommThread::Running())
        return;
    if (!show) {
        // Hiding posts a zero wParam, which carries no text block.
        CGameCommThread::PostToRunning(WM_COMM_BANNER, 0, 0);
        return;
    }
    // After a successful post the communication thread owns the block; only a failed post frees it
    // here.
    char* block = CGameCommThread::NewBannerText(text);
    if (!CGameCommThread::PostToRunning(WM_COMM_BANNER, reinterpret_cast<WPARAM>(block), 0))
        CGameCommThread::FreeBannerText(block);
}

void CGameApp::ShowWaitBannerFor(LPCSTR text, int seconds) {
    char* block = CGameCommThread::NewBannerText(text);
    // No Running check here: when no thread runs the post fails and the block is freed. lParam
    // carries the seconds.
    if (!CGameCommThread::PostToRunning(WM_COMM_BANNER, reinterpret_cast<WPARAM>(block), seconds))
        CGameCommThread::FreeBannerText(block);
}

void CGameApp::AddChatText(LPCSTR text) {
    HWND chat = PaneSeams().chatPane ? PaneSeams().chatPane() : nullptr;
    // SendMessage is synchronous, so the text only has to live until the chat pane returns.
    if (chat && text)
        ::SendMessage(chat, WM_GAME_CHAT_TEXT, reinterpret_cast<WPARAM>(text), 0);
}

// ---- Web pages ----

std::string CGameApp::GetSignedUrl(LPCSTR url, BOOL sign) {
    const std::string address = url ? url : "";
    if (!sign)
        return address;
    // Signing asks the hall and waits for its answer (QueryHallSign), on the calling thread.
    const std::string signature = QueryHallSign();
    char query[320];
    // For user 42 the query is "uid=42&sign=<signature>"; the 320-byte buffer cuts a longer
    // signature.
    std::snprintf(query, sizeof query, "uid=%d&sign=%s", m_cmdLine.userId, signature.c_str());
    return CLinkScheme::AppendQuery(address, query);
}

void CGameApp::OpenWebPage(LPCSTR url, BOOL sign) {
    BeginWaitCursor();
    const std::string address = url ? url : "";
    // The banner shows at most the first 32 bytes of the address, cut on a character boundary.
    const std::string banner = "正在打开" + CutGbk(address, kBannerUrlBytes) + "...";
    ShowWaitBannerFor(banner.c_str(), kOpenPageBannerSeconds);
    auto* job = new WebPageJob;
    CWnd* mainWnd = AfxGetMainWnd();
    job->mainWnd = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainWnd ? mainWnd->m_hWnd : nullptr));
    // Signed before the worker starts; the job's field holds at most 1023 bytes and the
    // terminating zero.
    platform::GbkCopyTerminated(job->url, sizeof job->url, GetSignedUrl(address.c_str(), sign));
    HANDLE worker = ::CreateThread(nullptr, 0, &OpenWebPageWorker, job, 0, nullptr);
    // The thread handle is closed at once; the job now belongs to the worker, or is freed here
    // when no thread could be made.
    if (worker)
        CloseHandle(worker);
    else
        FreeWebPageJob(job);
    EndWaitCursor();
}

// ---- The hall ----

BOOL CGameApp::AnnounceFrame(HWND mainWnd) {
    return CHallLink::AnnounceFrame(CGameCommThread::RunningThreadId(), mainWnd, m_cmdLine.hallWnd, m_cmdLine.tableNo,
                                    m_bOffline);
}

BOOL CGameApp::NotifyHallExit(HWND mainWnd) {
    ExitReport report;
    report.mainWnd = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainWnd));
    report.userId = m_cmdLine.userId;
    report.tableNo = m_cmdLine.tableNo;
    report.chair = m_cmdLine.chairNo;
    report.newerMajor = m_nNewerServerMajor;
    report.lookOn = m_cmdLine.lookOn;
    report.disconnectedInGame = m_bDisconnectedInGame;
    report.gameId = m_cmdLine.gameId;
    report.newerMinor = m_nNewerServerMinor;
    // The relaunch flag goes to the hall link together with the report of the own place, the newer
    // server version and the in-game disconnection.
    return CHallLink::NotifyHallExit(m_cmdLine.hallWnd, report, m_bOffline, m_bRelaunchOnExit);
}

BOOL CGameApp::AskHallOpenUrl(LPCSTR url, int flag) {
    OpenUrlRecord record;
    CWnd* mainWnd = AfxGetMainWnd();
    record.mainWnd = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainWnd ? mainWnd->m_hWnd : nullptr));
    record.userId = m_cmdLine.userId;
    record.gameId = m_cmdLine.gameId;
    record.roomId = m_cmdLine.roomId;
    record.flag = flag;
    record.url = url ? url : "";
    return CHallLink::AskHallOpenUrl(m_cmdLine.hallWnd, record);
}

std::string CGameApp::QueryHallSign() {
    BeginWaitCursor();
    // The query goes out with the communication thread's banner window, where the hall's reply
    // arrives and is passed to OnHallSignReply.
    std::string signature =
        m_hallLink.QueryHallSign(m_cmdLine.hallWnd, CGameCommThread::RunningBannerWnd(), m_cmdLine.userId);
    EndWaitCursor();
    return signature;
}

BOOL CGameApp::OnHallSignReply(const COPYDATASTRUCT* data) {
    return m_hallLink.OnSignReply(data);
}

BOOL CGameApp::ApplyRoomSnapshot(const BYTE* block, size_t size) {
    RoomSnapshot snapshot;
    // The snapshot is decoded into a local copy first, so a block that fails to decode leaves
    // every record as it was.
    if (!DecodeRoomSnapshot(block, size, m_cmdLine.userId, m_cmdLine.chairNo, m_cmdLine.lookOn, snapshot))
        return FALSE;
    m_room = snapshot.room;
    m_table = snapshot.table;
    // All 8 seats and 64 lookers-on are replaced, and level names are set by their position; names
    // of other levels stay.
    for (int chair = 0; chair < kChairs; ++chair)
        m_seats[chair] = snapshot.seats[chair];
    for (int slot = 0; slot < kLookers; ++slot)
        m_lookers[slot] = snapshot.lookers[slot];
    for (size_t level = 0; level < snapshot.levelNames.size(); ++level)
        m_levelNames[static_cast<int>(level)] = snapshot.levelNames[level];
    // The records are replaced even when the snapshot is not accepted; only the result reports
    // that.
    return snapshot.accepted ? TRUE : FALSE;
}
