#pragma once
// CGameChatView, the chat pane of the game frame: a read-only chat display, an
// input box with a history drop-down, an emoticon button and a safe-box
// button. It sends what the player types to the game server and turns the
// platform's notifications (a player sat down, left, chatted, was called, a
// safe-box transfer, ...) into lines of chat markup.
//
// The safe-box button, its menu and the safe-box operations are defined in
// client/GameChatViewSafeBox.cpp.

#include <memory>
#include <string>

#include "client/GameFormView.h"
#include "client/GamePanes.h"
#include "widgets/HoverButton.h"
#include "widgets/RichChatCtrl.h"

class CFacePicker;
struct GamePaneSeams;

// Messages of the chat pane (WM_APP + 1457, the welcome, is the frame's
// WM_GAME_ENTERED; WM_APP + 1461 is the application's WM_GAME_CHAT_TEXT).
constexpr UINT WM_CHAT_CLEAR = WM_APP + 1459;      // empties the display
constexpr UINT WM_CHAT_SET_INPUT = WM_APP + 1462;  // wParam: the text for the input box
constexpr UINT WM_CHAT_EMOTICON = WM_APP + 1463;   // wParam: the emoticon's number
constexpr UINT WM_CHAT_LINK_CLICK = WM_APP + 1464; // wParam: the link text, lParam: its start

// The pane's child controls and the commands of the safe-box menu.
constexpr UINT CHAT_INPUT_ID = 1;    // the input box; command 1 is the Enter key
constexpr UINT CHAT_FACE_ID = 2;     // the emoticon button
constexpr UINT CHAT_SAFEBOX_ID = 3;  // the safe-box button
constexpr UINT CHAT_DISPLAY_ID = 1005;
constexpr UINT CHAT_QUICK_AMOUNT_FIRST = 222; // 222-227: the six quick amounts
constexpr UINT CHAT_QUICK_AMOUNT_LAST = 227;
constexpr UINT CHAT_QUICK_SET = 228;          // the quick-set dialog
constexpr UINT CHAT_OPEN_SAFEBOX = 229;       // the safe box dialog

class CGameChatView : public CGameFormView, public GameChatPane {
    DECLARE_DYNAMIC(CGameChatView)
public:
    // The longest line the player can send, in bytes (cut between characters).
    static constexpr int kMaxChatBytes = 61;
    // The shortest time between two lines (or emoticons) sent.
    static constexpr DWORD kSendIntervalMs = 2000;
    // The display's size cap for chat lines and for the long notice texts.
    static constexpr int kChatSizeCap = 300;
    static constexpr int kLongTextSizeCap = 3000;
    // The height of the input box's drop-down list.
    static constexpr int kInputListHeight = 200;
    // The input box's height while it has none of its own.
    static constexpr int kDefaultInputHeight = 20;
    // The longest phrase line read from a file, in characters.
    static constexpr int kMaxPhraseChars = 1023;
    static constexpr int kQuickAmountCount = 6;

    // Colours of the lines (0x00BBGGRR).
    static constexpr COLORREF kBackgroundColor = 0xFFFFF0;
    static constexpr COLORREF kChatTextColor = 0x808040;
    static constexpr COLORREF kLookerOnColor = 0x2C5858;
    static constexpr COLORREF kWelcomeColor = 0xA3835C;
    static constexpr COLORREF kSeatColor = 255;
    static constexpr COLORREF kCalledColor = 32768;
    static constexpr COLORREF kAmuletColor = 0xE6A000;
    static constexpr COLORREF kAmuletAmountColor = 255;
    // The safe-box buttons' frame without a skin manager.
    static constexpr COLORREF kButtonFrameColor = 0x9BA997;

    ~CGameChatView() override;

    // ---- Added slots, in order ----
    virtual void SendChat();
    virtual void SendChatQuiet();
    virtual void SendEmoticon(int n);
    void AppendLongText(const char* text) override;
    void OnLookerOnJoined(const UserRecord& record) override;
    void OnLookerOnLeft(const UserRecord& record) override;
    void OnUserChat(const BYTE* record, int length) override;
    void OnServerText(const BYTE* record, int length) override;
    void OnSafeBoxTransfer(const BYTE* record, int length) override;
    void OnTableChanged() override;
    void OnCallUser(const BYTE* record, int length) override;
    void OnPlayerSatDown(const UserRecord& record) override;
    void OnPlayerLeftTable(const UserRecord& record) override;
    void OnRandomTable() override;
    void OnAmuletSkill(const BYTE* record, int length) override;
    virtual void SetSizeCap(int n);
    virtual void SetFaceButtonIcons(int iconId);
    virtual void SetSafeBoxButtonIcons(int iconId);
    virtual void SetFaceFolder(LPCSTR path);
    virtual void LoadPhrases(LPCSTR path);
    virtual void EnableLinks(BOOL flag);
    virtual void SetFaceButtonBeside(BOOL flag);
    virtual void SetSafeBoxMode(BOOL flag);
    virtual void LoadQuickAmounts();
    virtual void OpenSafeBox();
    virtual void ShowQuickSetDialog();
    virtual void SetCarriedSilver(int amount);
    virtual void CreateFont();
    virtual void CreateInputBox();
    virtual void CreateFaceButton();
    virtual void CreateSafeBoxButton();
    // ---- end of slots ----

    void OnInitialUpdate() override;

    // Where the three controls go for a client size (cx, cy) and an input box
    // height h (0: the default); the pure geometry of the layout.
    struct Layout {
        CRect display;
        CRect input;
        CRect faceButton;
        CRect safeBoxButton;
    };
    static Layout ComputeLayout(int cx, int cy, int inputHeight, BOOL safeBoxMode, BOOL faceBeside);

    CRichChatCtrl& GetDisplay() { return m_display; }
    CComboBox& GetInputBox() { return m_inputBox; }
    CHoverButton& GetFaceButton() { return m_faceButton; }
    CHoverButton& GetSafeBoxButton() { return m_safeBoxButton; }
    CFacePicker* GetFacePicker() { return m_facePicker.get(); }
    BOOL IsSafeBoxMode() const { return m_bSafeBoxMode; }
    BOOL IsFaceButtonBeside() const { return m_bFaceBeside; }
    DWORD GetLastSendTime() const { return m_dwLastSendTime; }
    const int* GetQuickAmounts() const { return m_quickAmounts; }

protected:
    CGameChatView(UINT nIDTemplate, UINT nDisplayId = CHAT_DISPLAY_ID);

    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Message handlers.
    virtual void OnWelcome();
    virtual void OnClearDisplay();
    virtual void OnSetInputText(LPCSTR text);
    virtual void OnLinkClicked(LPCSTR linkText, int start);
    virtual void OnFaceButton();
    // The safe-box button (command 3): the menu of quick amounts.
    virtual void OnSafeBoxButton();
    // A command of the safe-box menu, 222-229.
    virtual void OnSafeBoxMenuCommand(UINT nId);

    // Appends marked-up text to the display.
    void AppendText(const std::string& text);
    // The typed line (at most kMaxChatBytes, cut between characters); empty
    // when there is nothing to send.
    std::string ReadInputText();
    // TRUE while a send would come within kSendIntervalMs of the last one.
    BOOL IsThrottled() const;
    // The common part of SendChat and SendChatQuiet.
    void SendTyped(BOOL echo);
    void RedoLayout();
    // The input box's window height; the default while it has none.
    int InputBoxHeight();
    // The safe-box buttons' frame drawn over the erased background.
    void DrawButtonFrame(CDC* pDC, const CRect& client);

    // Fields in the order of the design.
    DWORD m_dwLastSendTime = 0;
    BOOL m_bFaceBeside = FALSE;
    BOOL m_bSafeBoxMode = FALSE;
    UINT m_nDisplayId = CHAT_DISPLAY_ID;
    CRichChatCtrl m_display;
    CComboBox m_inputBox;
    CHoverButton m_faceButton;
    CHoverButton m_safeBoxButton;
    std::unique_ptr<CFacePicker> m_facePicker;
    CFont m_font;
    int m_quickAmounts[kQuickAmountCount] = {};
};

// Fills the application's chat-pane seams (the pane's window, the carried
// silver) with the chat view that the frame hands out; each does nothing
// while there is none.
void ChatViewPaneSeams(GamePaneSeams& seams);
