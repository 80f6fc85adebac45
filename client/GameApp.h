#pragma once
// CGameApp, the platform's generic game application: start-up (log, skin,
// the hall's command line, sockets, the communication thread, the connection
// and the version check), the player's identity and table position, the
// room, table, seat and looker-on records from the hall, portraits and level
// names, and the small services that the whole client calls through the
// application object. The game's own objects and settings are reached only
// through the virtual hooks, which the mahjong and product levels override.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/HallCmdLine.h"
#include "client/HallLink.h"
#include "client/HallRecords.h"
#include "platform/classlib.h"

class CGameApp;
class CGameNotifyHandler;
class CSkinManager;
class CGameSession;

// Messages of the application's services.
constexpr UINT WM_GAME_CHAT_TEXT = WM_APP + 1461;    // to the chat pane: wParam the marked-up text
constexpr UINT WM_GAME_WEBPAGE_DONE = WM_APP + 1560; // to the main window: wParam the WebPageJob

// The job of the worker that opens a web page; the main window frees it
// (FreeWebPageJob) when WM_GAME_WEBPAGE_DONE arrives.
struct WebPageJob {
    static constexpr size_t kSize = 1028;
    static constexpr size_t kUrlField = 1024; // 1023 characters and the zero
    DWORD mainWnd = 0;         // the window to post the job back to (a 32-bit window id)
    char url[kUrlField] = {};
};
static_assert(sizeof(WebPageJob) == WebPageJob::kSize);
void FreeWebPageJob(WebPageJob* job);

// A modeless notice of the framework (CGameNoticeBox): with a link, OK opens it.
struct GameNotice {
    std::string text;
    std::string okCaption;
    std::string cancelCaption;
    std::string linkUrl; // empty: no link
    BOOL linkSigned = FALSE;
    int countdown = 10;
    UINT style = 0;
    int extraHeight = 0;
};

// The framework's boxes, through replaceable handlers so that tests can
// answer a modal box. Defaults: the modal box is CGameMessageBox
// (RunGameMessageBox), a notice is CGameNoticeBox (OpenGameNotice), the
// system box is the platform's MessageBox.
struct GameBoxHandlers {
    // text, OK caption, Cancel caption, countdown (in/out), style -> IDOK or IDCANCEL
    std::function<int(const std::string&, const std::string&, const std::string&, int&, UINT)> messageBox;
    std::function<void(const GameNotice&)> notice;
    // The system's message box for start-up failures and the hall question.
    std::function<int(const std::string& text, UINT type)> systemBox;
};

// What the application needs of the game-server session at start-up and when
// leaving. By default they call the session that GetSession() hands out (no
// session: connecting fails, the version passes, leaving sends nothing);
// tests fill them with fakes. Empty members: connecting fails, leaving sends
// nothing.
struct GameServerSeams {
    // Proxy settings, cipher, receiver thread and Connect; on failure
    // proxyFailed says whether the proxy handshake failed (proxyHost its host).
    std::function<BOOL(CGameApp& app, BOOL& proxyFailed, std::string& proxyHost)> connect;
    // The version check; on failure errorText is shown. Writes the newer
    // server versions (0 when none).
    std::function<BOOL(CGameApp& app, std::string& errorText, int& newerMajor, int& newerMinor)> checkVersion;
    // LeaveNotice for the own user id and chair.
    std::function<void(CGameApp& app)> leaveNotice;
    // Disconnect of the session.
    std::function<void(CGameApp& app)> disconnect;
};

// What the application needs of the main window's panes until the frame and
// its panes exist (the frame issue sets these). Empty members do nothing.
struct GamePaneSeams {
    // The chat pane's window, null when there is none.
    std::function<HWND()> chatPane;
    // The chat pane sets the carried silver to the amount through the safe box.
    std::function<void(int amount)> setCarriedSilver;
    // The table pane's reset.
    std::function<void()> resetTablePane;
    // The table pane's one-second clock timer runs.
    std::function<BOOL()> clockRunning;

    // ---- The table pane's idle time-out (used by the game-server session) ----
    // Arms it after the table is entered.
    std::function<void()> armTableIdleTimer;
    // Stops it once the silver check has passed.
    std::function<void()> stopTableIdleTimer;
};

class CGameApp : public CWinApp {
    DECLARE_DYNAMIC(CGameApp)
public:
    static constexpr int kChairs = 8;
    static constexpr int kLookers = 64;
    // How long StopCommThread waits for the thread.
    static constexpr DWORD kCommStopWaitMs = 1000;
    // How long a connection or version failure stays in the banner.
    static constexpr DWORD kFailureShowMs = 3000;
    // The mask colour of portrait bitmaps and the icon used when one is missing.
    static constexpr COLORREF kPortraitMask = 0x808000;
    static constexpr UINT kDefaultPortraitIcon = 151;

    CGameApp(LPCSTR shortName, int defaultPort, int versionMajor, int versionMinor);
    ~CGameApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // ---- Hooks, in slot order ----
    virtual BOOL IsPlaying();
    virtual CGameNotifyHandler* GetNotifyHandler();
    virtual CSkinManager* GetSkinManager();
    virtual CGameSession* GetSession();
    virtual BOOL IsQuickCatch();
    virtual BYTE* GetGameDataBuffer();
    virtual void PlaySoundRes(UINT nSoundId, DWORD dwFlags);
    virtual BOOL IsSilent();
    virtual void RelaunchSelf();
    virtual void StartHall();
    virtual void LeaveGame();
    virtual void RunSelfWithArgs(LPCSTR arguments);
    virtual void ListSoundFolders(std::vector<std::string>& list0, std::vector<std::string>& list1);
    // Seats from notifications 211028 and 211700; FALSE (nothing changed, a
    // log line) for a payload that does not hold what it announces. The seat
    // entries start at these offsets of the payloads.
    static constexpr int kSeats211028EntriesAt = 64;
    static constexpr int kSeats211700EntriesAt = 68;
    virtual BOOL LoadSeats211028(const BYTE* payload, int length);
    virtual BOOL LoadSeats211700(const BYTE* payload, int length);
    virtual std::string GetSignedUrl(LPCSTR url, BOOL sign);
    virtual BOOL CanUseSafeBox();
    // The reply of requests 201161 and 201302: word 2 the silver carried,
    // word 3 the room's limit. A reply shorter than 16 bytes is ignored.
    virtual void OnSilverTooLow(const BYTE* reply, int length);
    virtual void OnSilverTooHigh(const BYTE* reply, int length);
    // ---- end of hooks ----

    // ---- Accessors ----
    BOOL IsSmallScreen() const { return m_bSmallScreen; }
    int GetClientVersionMajor() const { return m_nClientMajor; }
    int GetClientVersionMinor() const { return m_nClientMinor; }
    int GetPort() const { return m_cmdLine.port ? m_cmdLine.port : m_nDefaultPort; }
    std::string GetShortName() const { return m_strShortName; }
    int GetGameId() const { return m_cmdLine.gameId; }
    int GetRoomId() const { return m_cmdLine.roomId; }
    HWND GetHallWnd() const { return m_cmdLine.hallWnd; }
    int GetUserId() const { return m_cmdLine.userId; }
    int GetTableNo() const { return m_cmdLine.tableNo; }
    int GetChairNo() const { return m_cmdLine.chairNo; }
    BOOL IsLookOn() const { return m_cmdLine.lookOn; }
    int GetCmdLineField9() const { return m_cmdLine.autoStart; }
    std::string GetTitleText() const { return m_cmdLine.title; }
    std::string GetServerHost() const { return m_cmdLine.serverHost; }
    BOOL IsOfflineMode() const { return m_bOffline; }
    BOOL IsEnteredRunningGame() const { return m_bEnteredRunningGame; }
    void SetEnteredRunningGame(BOOL entered) { m_bEnteredRunningGame = entered; }
    int GetOptionBits() const { return m_room.optionBits; }
    int GetRoomOptions() const { return m_room.roomOptions; }
    int GetEnterWord() const { return m_room.enterWord; }
    int GetRecordRoomId() const { return m_room.roomId; }
    std::string GetRoomTitle() const { return m_room.title; }
    std::string GetRoomLocation() const { return m_room.location; }
    std::string GetNoticeHost() const { return m_room.noticeHost; }
    int GetNewerServerMajor() const { return m_nNewerServerMajor; }
    int GetNewerServerMinor() const { return m_nNewerServerMinor; }
    BOOL IsChatPaneMissing() const { return m_bChatPaneMissing; }
    void SetChatPaneMissing(BOOL missing) { m_bChatPaneMissing = missing; }
    BOOL IsDisconnectedInGame() const { return m_bDisconnectedInGame; }
    void SetDisconnectedInGame(BOOL disconnected) { m_bDisconnectedInGame = disconnected; }
    const HallCmdLine& GetCmdLine() const { return m_cmdLine; }
    const RoomRecord& GetRoomRecord() const { return m_room; }
    const TableRecord& GetTableRecord() const { return m_table; }
    // The seat record of a chair 0-7, null for another chair.
    UserRecord* GetSeatRecord(int chair);
    // The own seat record, null while the own chair is not 0-7.
    UserRecord* GetOwnSeatRecord() { return GetSeatRecord(m_cmdLine.chairNo); }
    // The looker-on record of a slot 0-63, null for another slot.
    UserRecord* GetLookerRecord(int slot);
    // All 64 looker-on records, for the helpers that place a looker-on.
    UserRecord* GetLookerRecords() { return m_lookers; }

    // ---- Derived flags ----
    BOOL IsExitLocked() const { return (m_room.optionBits & 0x4000) != 0; }
    BOOL HasSafeBoxOption() const { return (m_room.optionBits & 4) != 0; }
    BOOL IsRandomTableRoom() const { return (m_room.roomOptions & 64) != 0; }
    BOOL HasRoomOption2() const { return (m_room.roomOptions & 2) != 0; }
    BOOL IsIdleKickRoom() const { return (m_room.roomOptions & 128) != 0; }

    // ---- Users ----
    // Seat records first, then lookers-on; the first record of the id.
    UserRecord* FindUser(int userId);
    int GetChairUserId(int chair);
    int GetUserPortrait(int userId);
    int GetUserChair(int userId);
    std::string GetChairUserName(int chair);
    std::string GetChairDisplayName(int chair);
    std::string GetUserName(int userId);
    std::string GetUserDisplayName(int userId);
    BOOL IsFriendUser(int userId);
    BOOL IsUnwelcomeUser(int userId);
    BOOL IsKnownUser(int userId);
    BOOL IsMemberUser(int userId);
    BOOL IsHighlightUser(int userId);
    BOOL IsLookerOnUser(int userId);
    std::string GetLevelName(int level) const;
    void SetLevelName(int level, const std::string& name) { m_levelNames[level] = name; }
    void CopySeatEntry(UserRecord& record, const SeatEntry& entry) const;
    static void BuildSeatEntry(SeatEntry& entry, const UserRecord& record);

    // ---- Portraits ----
    void LoadPortrait(int portrait);
    // The image index of the portrait in both lists, -1 when not loaded.
    int GetPortraitImage(int portrait) const;
    void LoadSeatPortraits();
    CImageList& GetLargePortraits() { return m_largePortraits; }
    CImageList& GetSmallPortraits() { return m_smallPortraits; }

    // ---- Services ----
    static void ShowWaitBanner(LPCSTR text, BOOL show);
    static void ShowWaitBannerFor(LPCSTR text, int seconds);
    static int ShowMessageBox(LPCSTR text, LPCSTR okCaption, LPCSTR cancelCaption, int* countdown, UINT style,
                              int option1 = 0, int option2 = 0, int option3 = 0, int option4 = 0);
    void ShowNotice(LPCSTR text, LPCSTR okCaption, LPCSTR cancelCaption, int countdown, UINT style,
                    int extraHeight = 0, int option1 = 0, int option2 = 0, int option3 = 0);
    void ShowNoticeWithLink(LPCSTR text, LPCSTR okCaption, LPCSTR cancelCaption, LPCSTR url, BOOL linkSigned,
                            int countdown, UINT style, int option1 = 0, int option2 = 0, int option3 = 0,
                            int option4 = 0);
    static void AddChatText(LPCSTR text);
    void OpenWebPage(LPCSTR url, BOOL sign);
    BOOL AskHallOpenUrl(LPCSTR url, int flag);
    std::string QueryHallSign();
    BOOL AnnounceFrame(HWND mainWnd);
    BOOL NotifyHallExit(HWND mainWnd);
    // The hall's snapshot (deciphered); TRUE when it was accepted.
    BOOL ApplyRoomSnapshot(const BYTE* block, size_t size);
    // The hall's sign reply at the banner window (communication thread).
    BOOL OnHallSignReply(const COPYDATASTRUCT* data);
    BOOL ConnectGameServer();
    BOOL StartCommThread();
    void StopCommThread();
    void CloseSession();
    BOOL ParseHallCommandLine();

    // ---- Game-server session support ----
    // The size of GetGameDataBuffer's buffer in bytes (0 without one).
    virtual size_t GetGameDataBufferSize();
    // Option bits as the server's game-state reply gives them.
    void SetOptionBits(int bits) { m_room.optionBits = bits; }

    // ---- The ranking page (notification 211400) ----
    // Room for the page's address, terminator included.
    static constexpr size_t kRankingPageSize = 1024;
    // The address as kept: cut on a character boundary to kRankingPageSize - 1
    // bytes; empty until the server names a page.
    void SetRankingPage(const std::string& address);
    const std::string& GetRankingPage() const { return m_strRankingPage; }
    // ---- end of the ranking page ----

    // ---- Seams (see the structs above) ----
    static GameBoxHandlers& BoxHandlers();
    // The default box handlers: the real message box and notice box.
    static int RunGameMessageBox(const std::string& text, const std::string& okCaption,
                                 const std::string& cancelCaption, int& countdown, UINT style);
    static void OpenGameNotice(const GameNotice& notice);
    static GamePaneSeams& PaneSeams();
    GameServerSeams& ServerSeams() { return m_serverSeams; }

    // The application object when it is a CGameApp.
    static CGameApp* GetApp();

    // ---- The program's log ----
    // Opens the dated log "Game" with its option word: the first step of
    // InitInstance, and what main() calls before anything else so that its
    // start-up trace lands in the same file.
    static void OpenGameLog();
    // ---- end of the program's log ----

protected:
    // Fields in the order of the design.
    BOOL m_bSmallScreen = FALSE;
    BOOL m_bOffline = FALSE;
    BOOL m_bRelaunchOnExit = FALSE;
    int m_nNewerServerMajor = 0;
    int m_nNewerServerMinor = 0;
    int m_nClientMajor = 0;
    int m_nClientMinor = 0;
    int m_nDefaultPort = 0;
    std::string m_strShortName;
    BOOL m_bChatPaneMissing = FALSE;
    BOOL m_bDisconnectedInGame = FALSE;
    BOOL m_bEnteredRunningGame = FALSE;
    BOOL m_bKeepBanner = FALSE;
    HallCmdLine m_cmdLine;
    RoomRecord m_room;
    TableRecord m_table;
    UserRecord m_seats[kChairs];
    UserRecord m_lookers[kLookers];
    CImageList m_largePortraits;
    CImageList m_smallPortraits;
    std::map<int, int> m_portraitMap;
    std::map<int, std::string> m_levelNames;
    // The hall messages; keeps the sign queries until the application goes.
    CHallLink m_hallLink;

    GameServerSeams m_serverSeams;
    std::string m_strRankingPage;

private:
    // Start-up steps whose classes come with later parts of the framework.
    void InitSkinManager();
    void ExitSkinManager();
    // The connect failure path: text in the banner, a pause, the hall told.
    BOOL FailConnect(const std::string& text);
    // A seat or looker record of the id, by the lookup order.
    UserRecord* FindSeated(int userId);
    UserRecord* FindLooker(int userId);
    static std::string DisplayName(const UserRecord& record);
    // Silver hooks share one flow.
    void OfferSafeBox(const BYTE* reply, int length, bool tooLow);
    // Starts this program again with the argument text.
    void StartSelf(const std::string& arguments);
};
