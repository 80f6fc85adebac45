/*
 * A chat pane view that shows chat, seat and server lines in a read-only markup display and sends
 * what the player types through the app's session. OnInitialUpdate subclasses the display and
 * creates the font, the input drop-down and the face and safe-box buttons, then RedoLayout places
 * them from rectangles that ComputeLayout derives from the client size and the two mode flags.
 * Incoming records reach the On* handlers, which read them through PayloadReader, build markup
 * with colour tags and hand it to AppendText. Typed lines and emoticons share one send throttle
 * kept in m_dwLastSendTime, and ChatViewPaneSeams exposes the pane's window and its carried-silver
 * setter to the rest of the application.
 */
#include "client/GameChatView.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "client/FacePicker.h"
#include "client/GameApp.h"
#include "client/GameFrameWnd.h"
#include "client/GamePaths.h"
#include "client/GameSession.h"
#include "client/PayloadReader.h"
#include "client/SkinManager.h"
#include "net/SaturatedInt.h"
#include "platform/base/File.h"
#include "platform/base/Gbk.h"

IMPLEMENT_DYNAMIC(CGameChatView, CGameFormView)

namespace {

// Offsets of the texts in the records passed in.
constexpr int kUserChatTextAt = 48;
// Both text offsets are byte offsets, checked with Holds before any text is read.
constexpr int kServerTextAt = 36;
// Words of the records.
constexpr int kUserIdWord = 0;
// Word indices count 4-byte words, as the 4 * (index + 1) byte sizes in the Holds checks show.
constexpr int kServerTextKindWord = 2;
constexpr int kCalledUserWord = 4;
// An amulet record holds a flag word, then eight user ids in words 1 to 8 and their amounts in
// words 9 to 16, so a full record needs 4 * (9 + 8) = 68 bytes.
constexpr int kAmuletUsers = 8;
constexpr int kAmuletFirstUserWord = 1;
constexpr int kAmuletFirstAmountWord = kAmuletFirstUserWord + kAmuletUsers;
// Server text kinds that write a line.
constexpr int kServerTextPlain = 2;
constexpr int kServerTextSaid = 8;

// The pop-up style of the face picker: a pop-up with a border.
constexpr DWORD kFacePickerStyle = 0xC0880000;

// The window style of the input box: a drop-down with an edit field.
constexpr DWORD kInputBoxStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE;

// The printf format attribute lets the compiler check each call's arguments against its format
// string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // vsnprintf answers the length the whole text needs, not what fitted, which is how the longer
    // case below learns its size.
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0)
        return std::string();
    if (static_cast<size_t>(written) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(written));
    // Longer than the stack buffer: format again into a string of the size.
    std::string text(static_cast<size_t>(written), '\0');
    // The first vsnprintf consumed the va_list, so it is started again before the second pass.
    va_start(args, format);
    // text.size() + 1 includes the terminator slot that std::string keeps after its characters, so
    // the whole text fits.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// The server numbers tables from 0, the lines from 1; the server's word may
// be the largest there is.
int ShownTableNumber(int table) {
    // Adding in long long means INT_MAX + 1 is computed without int overflow before it reaches
    // SaturateInt.
    return SaturateInt(static_cast<long long>(table) + 1, "chat line: table number");
}

// The colour tag of the markup for a 0x00BBGGRR colour.
std::string ColorTag(COLORREF color) {
    // The colour is written as a decimal int: red, 0x000000FF, becomes <c=255>.
    return Format("<c=%d>", static_cast<int>(color));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text without blanks at either end (blanks are single-byte characters,
// never the second byte of a GBK character, which is 0x40 or above).
std::string TrimBlanks(std::string_view text) {
    // "  hi\r\n" becomes "hi"; an all-blank line becomes empty because first catches up with last.
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

CSkinManager* SkinManagerOf(CGameApp* app) {
    return app ? app->GetSkinManager() : nullptr;
}

} // namespace

CGameChatView::CGameChatView(UINT nIDTemplate, UINT nDisplayId)
    : CGameFormView(nIDTemplate), m_nDisplayId(nDisplayId), m_facePicker(std::make_unique<CFacePicker>()) {}

CGameChatView::~CGameChatView() {
    // The picker's window may never have been created, so it is destroyed only when it exists.
    if (m_facePicker && m_facePicker->m_hWnd)
        m_facePicker->DestroyWindow();
}

// ---- Initial update and the controls ----

void CGameChatView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    // Each control is created or subclassed only when its window is missing, so a repeated initial
    // update does not create them twice.
    if (!m_display.m_hWnd)
        m_display.SubclassDlgItem(m_nDisplayId, this);
    CreateFont();
    CreateInputBox();
    CreateFaceButton();
    CreateSafeBoxButton();
    m_facePicker->SetOwner(this);
    if (m_display.m_hWnd) {
        m_display.SetReadOnly(TRUE);
        SetSizeCap(kChatSizeCap);
        m_display.SetDefaultFont();
        EnableLinks(FALSE);
    }
    // The font goes only to the controls created here; the display sets its own default font
    // above.
    if (m_font.m_hObject) {
        const auto useFont = [this](CWnd& control) {
            if (control.m_hWnd)
                control.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), TRUE);
        };
        useFont(m_inputBox);
        useFont(m_faceButton);
        useFont(m_safeBoxButton);
    }
    if (m_inputBox.m_hWnd)
        m_inputBox.SetFocus();
    SetFaceFolder((GetPlatformDir() + "Share\\Image\\face\\").c_str());
    CGameApp* app = GetApp();
    if (app && app->CanUseSafeBox())
        SetSafeBoxMode(TRUE);
    // Layout runs last, once the safe-box mode is known, since RedoLayout places nothing until the
    // input, the display and the face button all exist.
    RedoLayout();
}

void CGameChatView::CreateFont() {
    if (m_font.m_hObject)
        return;
    LOGFONT logFont{};
    // The stock GUI font is copied into a font the view owns, so the handle sent with WM_SETFONT
    // stays valid; if GetObject fails m_font stays empty and the controls keep their own fonts.
    if (::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont))
        m_font.CreateFontIndirect(&logFont);
}

void CGameChatView::CreateInputBox() {
    if (!m_inputBox.m_hWnd)
        m_inputBox.Create(kInputBoxStyle, CRect(0, 0, 0, kInputListHeight), this, CHAT_INPUT_ID);
}

void CGameChatView::CreateFaceButton() {
    if (!m_faceButton.m_hWnd)
        m_faceButton.Create("", kButtonStyle, CRect(0, 0, 0, 0), this, CHAT_FACE_ID);
}

void CGameChatView::CreateSafeBoxButton() {
    if (!m_safeBoxButton.m_hWnd)
        m_safeBoxButton.Create("", kButtonStyle, CRect(0, 0, 0, 0), this, CHAT_SAFEBOX_ID);
}

// ---- Settings ----

void CGameChatView::SetSizeCap(int n) {
    m_display.SetSizeCap(n);
}

void CGameChatView::SetFaceButtonIcons(int iconId) {
    m_faceButton.SetIcons(iconId, CHoverButton::kGreyIconId);
}

void CGameChatView::SetSafeBoxButtonIcons(int iconId) {
    m_safeBoxButton.SetIcons(iconId, CHoverButton::kGreyIconId);
}

void CGameChatView::SetFaceFolder(LPCSTR path) {
    if (!path)
        return;
    // The picker and the display read faces from one folder.
    m_facePicker->SetFolder(path);
    m_display.SetEmoticonFolder(path);
}

void CGameChatView::LoadPhrases(LPCSTR path) {
    if (!path || !m_inputBox.m_hWnd)
        return;
    FILE* file = platform::OpenFile(path, "rb");
    if (!file)
        return;
    // A line longer than the limit keeps its first part; the rest of that
    // line is skipped, not taken for a phrase of its own.
    char buffer[kMaxPhraseChars + 1];
    bool continuing = false;
    while (std::fgets(buffer, sizeof buffer, file)) {
        const std::string_view line(buffer);
        // A last line without a newline counts as incomplete, but the loop ends there, so it is
        // still added.
        const bool complete = !line.empty() && line.back() == '\n';
        if (!continuing) {
            const std::string phrase = TrimBlanks(line.substr(0, platform::GbkCutLength(line, kMaxPhraseChars)));
            if (!phrase.empty())
                m_inputBox.AddString(phrase.c_str());
        }
        continuing = !complete;
    }
    std::fclose(file);
}

void CGameChatView::EnableLinks(BOOL flag) {
    if (!m_display.m_hWnd)
        return;
    m_display.EnableLinks(flag);
    // ENM_LINK is OR'd into the current mask, so the display sends EN_LINK, which OnNotify
    // handles, without losing other events.
    m_display.SetEventMask(m_display.GetEventMask() | ENM_LINK);
    // A web address another player writes is always a link: the display
    // finds only http and https addresses, and only those are ever opened.
    // The flag governs the links that the markup makes.
    m_display.SetAutoUrlDetect(TRUE);
}

void CGameChatView::SetFaceButtonBeside(BOOL flag) {
    m_bFaceBeside = flag;
    RedoLayout();
}

void CGameChatView::SetSafeBoxMode(BOOL flag) {
    m_bSafeBoxMode = flag;
    RedoLayout();
}

// ---- Sending ----

std::string CGameChatView::ReadInputText() {
    if (!m_inputBox.m_hWnd)
        return std::string();
    // The buffer has room for the terminator; the string is then cut to the count GetWindowText
    // copied, with a negative count taken as 0.
    std::string typed(static_cast<size_t>(std::max(m_inputBox.GetWindowTextLength(), 0)) + 1, '\0');
    typed.resize(static_cast<size_t>(std::max(m_inputBox.GetWindowText(typed.data(), static_cast<int>(typed.size())), 0)));
    const std::string_view text(typed);
    // Cut where the session cuts the request's text, so that the echo shows
    // exactly what the others receive.
    return std::string(text.substr(0, platform::GbkCutLength(text, kMaxChatBytes)));
}

BOOL CGameChatView::IsThrottled() const {
    // Unsigned tick subtraction keeps the interval right across GetTickCount's wrap; a zero stamp
    // means nothing was sent yet, so the first send is never held back.
    return m_dwLastSendTime != 0 && ::GetTickCount() - m_dwLastSendTime < kSendIntervalMs;
}

void CGameChatView::SendTyped(BOOL echo) {
    const std::string text = ReadInputText();
    if (text.empty() || IsThrottled())
        return;
    CGameApp* app = GetApp();
    CGameSession* session = app ? app->GetSession() : nullptr;
    if (!session)
        return;
    // A line that did not go out stays in the box and is not echoed.
    const BOOL sent = echo ? session->SendChatText(text.c_str()) : session->SendChatTextQuiet(text.c_str());
    if (!sent)
        return;
    if (echo)
        AppendText(" 我说：" + ColorTag(kChatTextColor) + text + "<>\r\n");
    m_inputBox.SetWindowText("");
    // The sent line joins the drop-down's list, so it can be picked again.
    m_inputBox.AddString(text.c_str());
    // The stamp is set only after a send succeeded, so a failed send does not start the interval.
    m_dwLastSendTime = ::GetTickCount();
}

void CGameChatView::SendChat() {
    SendTyped(TRUE);
}

void CGameChatView::SendChatQuiet() {
    SendTyped(FALSE);
}

void CGameChatView::SendEmoticon(int n) {
    if (IsThrottled())
        return;
    CGameApp* app = GetApp();
    CGameSession* session = app ? app->GetSession() : nullptr;
    if (!session)
        return;
    // Emoticons share the typed lines' throttle but always echo, and the echo shows the same
    // markup that was sent.
    const std::string text = Format("<><z=%d>", n);
    if (!session->SendChatText(text.c_str()))
        return;
    AppendText(" 我说：" + text + "\r\n");
    m_dwLastSendTime = ::GetTickCount();
}

// ---- Lines ----

void CGameChatView::AppendText(const std::string& text) {
    if (m_display.m_hWnd)
        m_display.AppendMarkup(text.c_str());
}

void CGameChatView::AppendLongText(const char* text) {
    if (!text || !m_display.m_hWnd)
        return;
    // The larger cap and markup links hold only for this append; both go back to the chat settings
    // afterwards, so ordinary lines keep links off.
    SetSizeCap(kLongTextSizeCap);
    m_display.EnableLinks(TRUE);
    m_display.AppendMarkup(text);
    m_display.EnableLinks(FALSE);
    SetSizeCap(kChatSizeCap);
}

void CGameChatView::OnLookerOnJoined(const UserRecord& record) {
    CGameApp* app = GetApp();
    if (!app)
        return;
    AppendText(Format(" <c=%d>%s进入旁观 \r\n", static_cast<int>(kLookerOnColor),
                      app->GetUserName(record.userId).c_str()));
}

void CGameChatView::OnLookerOnLeft(const UserRecord& record) {
    CGameApp* app = GetApp();
    if (!app)
        return;
    AppendText(Format(" <c=%d>%s退出旁观 \r\n", static_cast<int>(kLookerOnColor),
                      app->GetUserName(record.userId).c_str()));
}

void CGameChatView::OnUserChat(const BYTE* record, int length) {
    CGameApp* app = GetApp();
    const PayloadReader payload(record, length);
    // A record shorter than the text offset is dropped before any word is read.
    if (!app || !payload.Holds(kUserChatTextAt))
        return;
    const std::string name = app->GetUserName(payload.Word(kUserIdWord));
    // A sender the app cannot name produces no line.
    if (name.empty())
        return;
    AppendText(" " + name + "说：" + ColorTag(kChatTextColor) + payload.Text(kUserChatTextAt) + "\r\n");
}

void CGameChatView::OnServerText(const BYTE* record, int length) {
    CGameApp* app = GetApp();
    const PayloadReader payload(record, length);
    if (!app || !payload.Holds(kServerTextAt))
        return;
    switch (payload.Word(kServerTextKindWord)) {
    case kServerTextPlain:
        AppendText(payload.Text(kServerTextAt));
        break;
    case kServerTextSaid: {
        const int userId = payload.Word(kUserIdWord);
        // The player's own lines show 我 instead of the name.
        const std::string name = userId == app->GetUserId() ? std::string("我") : app->GetUserName(userId);
        if (!name.empty())
            AppendText(" " + name + "说：" + payload.Text(kServerTextAt));
        break;
    }
    default:
        break;
    }
}

void CGameChatView::OnTableChanged() {
    if (CGameApp* app = GetApp())
        AppendText(Format(" <c=255>您已经被换到第%d桌\r\n", ShownTableNumber(app->GetTableNo())));
}

void CGameChatView::OnCallUser(const BYTE* record, int length) {
    CGameApp* app = GetApp();
    const PayloadReader payload(record, length);
    // Words 0 to 4 are read, so the record must hold 4 * 5 = 20 bytes.
    if (!app || !payload.Holds(4 * (kCalledUserWord + 1)))
        return;
    AppendText(Format(" %s呼叫 <c=%d>%s\r\n", app->GetUserName(payload.Word(kUserIdWord)).c_str(),
                      static_cast<int>(kCalledColor), app->GetUserName(payload.Word(kCalledUserWord)).c_str()));
}

void CGameChatView::OnPlayerSatDown(const UserRecord& record) {
    CGameApp* app = GetApp();
    if (!app)
        return;
    AppendText(Format(" <c=%d>%s进入第%d桌 \r\n", static_cast<int>(kSeatColor),
                      app->GetUserName(record.userId).c_str(), ShownTableNumber(record.tableNo)));
}

void CGameChatView::OnPlayerLeftTable(const UserRecord& record) {
    CGameApp* app = GetApp();
    if (!app)
        return;
    // The player's own departure is worded with 您 instead of the name.
    const std::string name = record.userId == app->GetUserId() ? std::string("您") : app->GetUserName(record.userId);
    AppendText(Format(" <c=%d>%s离开第%d桌 \r\n", static_cast<int>(kSeatColor), name.c_str(),
                      ShownTableNumber(record.tableNo)));
}

void CGameChatView::OnRandomTable() {
    if (CGameApp* app = GetApp())
        AppendText(Format(" <c=255>您已经被随机分配到第%d桌\r\n", ShownTableNumber(app->GetTableNo())));
}

void CGameChatView::OnAmuletSkill(const BYTE* record, int length) {
    CGameApp* app = GetApp();
    const PayloadReader payload(record, length);
    // Besides the 68-byte length, bit 0 of the first word must be set for any line to be written.
    if (!app || !payload.Holds(4 * (kAmuletFirstAmountWord + kAmuletUsers)) || !(payload.Word(0) & 1))
        return;
    for (int i = 0; i < kAmuletUsers; ++i) {
        const int userId = payload.Word(kAmuletFirstUserWord + i);
        const int amount = payload.Word(kAmuletFirstAmountWord + i);
        // Slots with an amount below 1 or a user the app cannot find are skipped, so empty slots
        // among the eight write nothing.
        if (amount < 1 || !app->FindUser(userId))
            continue;
        AppendText(Format(" <c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n",
                          static_cast<int>(kAmuletColor), app->GetUserName(userId).c_str(),
                          static_cast<int>(kAmuletColor), static_cast<int>(kAmuletAmountColor), amount));
    }
}

// ---- Messages ----

BOOL CGameChatView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_GAME_ENTERED:
        OnWelcome();
        break;
    case WM_CHAT_CLEAR:
        OnClearDisplay();
        break;
    case WM_GAME_CHAT_TEXT:
        // wParam carries the markup string; a null pointer is ignored.
        if (wParam)
            AppendText(reinterpret_cast<LPCSTR>(wParam));
        break;
    case WM_CHAT_SET_INPUT:
        OnSetInputText(reinterpret_cast<LPCSTR>(wParam));
        break;
    case WM_CHAT_EMOTICON:
        SendEmoticon(static_cast<int>(wParam));
        break;
    case WM_CHAT_LINK_CLICK:
        OnLinkClicked(reinterpret_cast<LPCSTR>(wParam), static_cast<int>(lParam));
        break;
    default:
        return CGameFormView::OnUserMessage(message, wParam, lParam, pResult);
    }
    *pResult = 0;
    return TRUE;
}

void CGameChatView::OnWelcome() {
    CGameApp* app = GetApp();
    if (!app)
        return;
    if (m_inputBox.m_hWnd)
        m_inputBox.ShowWindow(SW_SHOW);
    AppendText(Format(" 欢迎来到<s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n",
                      static_cast<int>(kWelcomeColor), app->GetRoomTitle().c_str(),
                      app->GetRoomLocation().c_str(), ShownTableNumber(app->GetTableNo())));
    // The frame polls the notice board on its timer; the welcome starts the
    // first poll at once.
    if (auto* frame = dynamic_cast<CGameFrameWnd*>(AfxGetMainWnd()))
        frame->SendMessage(WM_TIMER, FRAME_NOTICE_TIMER, 0);
}

void CGameChatView::OnClearDisplay() {
    if (!m_display.m_hWnd)
        return;
    // The display is read-only, so it is made writable just long enough to select everything and
    // clear it.
    m_display.SetReadOnly(FALSE);
    m_display.SetSel(0, -1);
    m_display.Clear();
    m_display.SetReadOnly(TRUE);
}

void CGameChatView::OnSetInputText(LPCSTR text) {
    if (m_inputBox.m_hWnd)
        m_inputBox.SetWindowText(text ? text : "");
}

void CGameChatView::OnLinkClicked(LPCSTR linkText, int) {
    ::ReleaseCapture();
    if (!linkText)
        return;
    int sign = 0;
    // LookupLink maps the shown text to a target and a sign; when it finds no target the shown
    // text itself is opened.
    std::string target = m_display.LookupLink(linkText, &sign);
    if (target.empty())
        target = linkText;
    target = TrimBlanks(target);
    CGameApp* app = GetApp();
    if (target.empty() || !app)
        return;
    // CWaitCursor shows the wait cursor until OpenWebPage returns and restores it when it goes out
    // of scope.
    CWaitCursor wait;
    app->OpenWebPage(target.c_str(), sign);
}

void CGameChatView::OnFaceButton() {
    if (!m_faceButton.m_hWnd)
        return;
    // The picker's window is created on first use with zero size and placed below; if creation
    // fails the button does nothing.
    if (!m_facePicker->m_hWnd &&
        !m_facePicker->CreateEx(0, AfxRegisterWndClass(0), "", kFacePickerStyle, 0, 0, 0, 0, m_hWnd, nullptr))
        return;
    int width = 0;
    int height = 0;
    m_facePicker->GetSize(&width, &height);
    CRect button;
    m_faceButton.GetWindowRect(&button);
    // Above the button: left-aligned with it when the buttons sit at the
    // pane's left edge, else right-aligned with it.
    const int left = m_bSafeBoxMode ? button.left : button.right - width;
    // A top of button.top - height puts the picker's bottom edge on the button's top edge.
    m_facePicker->SetWindowPos(nullptr, left, button.top - height, width, height, SWP_NOZORDER);
    m_facePicker->ShowWindow(SW_SHOW);
    m_facePicker->SetFocus();
}

BOOL CGameChatView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Notification code 0 is both a button click and a menu command, so the safe-box menu ids from
    // CHAT_QUICK_AMOUNT_FIRST to CHAT_OPEN_SAFEBOX are handled here too.
    if (HIWORD(wParam) == 0) {
        switch (id) {
        case CHAT_INPUT_ID:
            SendChatQuiet();
            return TRUE;
        case CHAT_FACE_ID:
            OnFaceButton();
            return TRUE;
        case CHAT_SAFEBOX_ID:
            OnSafeBoxButton();
            return TRUE;
        default:
            if (id >= CHAT_QUICK_AMOUNT_FIRST && id <= CHAT_OPEN_SAFEBOX) {
                OnSafeBoxMenuCommand(id);
                return TRUE;
            }
            break;
        }
    }
    return CGameFormView::OnCommand(wParam, lParam);
}

BOOL CGameChatView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Only EN_LINK from the display is handled; any other notification goes to the base class.
    if (!header || header->idFrom != m_nDisplayId || header->code != EN_LINK)
        return CGameFormView::OnNotify(wParam, lParam, pResult);
    const auto* link = reinterpret_cast<const ENLINK*>(lParam);
    if (link->msg == WM_LBUTTONDOWN) {
        std::string text;
        m_display.GetTextRange(link->chrg.cpMin, link->chrg.cpMax, text);
        // SendMessage is synchronous, so text outlives OnLinkClicked's use of it; the link's first
        // character position travels in lParam.
        SendMessage(WM_CHAT_LINK_CLICK, reinterpret_cast<WPARAM>(text.c_str()), link->chrg.cpMin);
        *pResult = 1;
        return TRUE;
    }
    if (link->msg == WM_LBUTTONUP) {
        *pResult = 1;
        return TRUE;
    }
    return CGameFormView::OnNotify(wParam, lParam, pResult);
}

// ---- Layout and background ----

CGameChatView::Layout CGameChatView::ComputeLayout(int cx, int cy, int inputHeight, BOOL safeBoxMode,
                                                   BOOL faceBeside) {
    // With cx 400, cy 300 and h 24 in safe-box mode: display 0,0 to 400,276; side 21 at y 278;
    // safe-box button at x 5, face button at x 34, input at x 63 with width 337 and height 24.
    const int h = inputHeight > 0 ? inputHeight : kDefaultInputHeight;
    Layout layout;
    layout.display = CRect(0, 0, cx, cy - h);
    if (safeBoxMode) {
        const int side = h - 3;
        const int y = cy - h + 2;
        layout.safeBoxButton = CRect(CPoint(5, y), CSize(side, side));
        layout.faceButton = CRect(CPoint(h + 10, y), CSize(side, side));
        layout.input = CRect(CPoint(2 * h + 15, cy - h), CSize(cx - 2 * h - 15, h));
    } else if (faceBeside) {
        layout.input = CRect(CPoint(0, cy - h), CSize(cx - h, h));
        layout.faceButton = CRect(CPoint(cx - h, cy - h), CSize(h, h));
    } else {
        layout.input = CRect(CPoint(0, cy - h), CSize(cx, h));
    }
    return layout;
}

int CGameChatView::InputBoxHeight() {
    if (!m_inputBox.m_hWnd)
        return kDefaultInputHeight;
    CRect input;
    m_inputBox.GetWindowRect(&input);
    // A zero-height window falls back to the default height, so the display is never given the
    // whole client.
    return input.Height() > 0 ? input.Height() : kDefaultInputHeight;
}

void CGameChatView::RedoLayout() {
    const int cx = m_nClientWidth;
    const int cy = m_nClientHeight;
    // Nothing is placed until a size has been stored and every required control exists;
    // OnInitialUpdate, the setters and OnSize call this again later.
    if (cx == 0 || cy == 0 || !m_inputBox.m_hWnd || !m_display.m_hWnd || !m_faceButton.m_hWnd)
        return;
    if (m_bSafeBoxMode && !m_safeBoxButton.m_hWnd)
        return;
    const Layout layout = ComputeLayout(cx, cy, InputBoxHeight(), m_bSafeBoxMode, m_bFaceBeside);
    const auto place = [](CWnd& control, const CRect& rect) {
        if (control.m_hWnd)
            control.MoveWindow(&rect);
    };
    place(m_display, layout.display);
    place(m_inputBox, layout.input);
    place(m_faceButton, layout.faceButton);
    place(m_safeBoxButton, layout.safeBoxButton);
    // Erasing repaints the background, which redraws the frame line of the button strip.
    Invalidate(TRUE);
}

void CGameChatView::OnSize(UINT nType, int cx, int cy) {
    UpdateClientSize(nType, cx, cy);
    // A zero width or height, as when minimised, leaves the controls where they are.
    if (cx != 0 && cy != 0)
        RedoLayout();
}

BOOL CGameChatView::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    ::FillSolidRect(pDC->m_hDC, &client, kBackgroundColor);
    if (m_bSafeBoxMode && m_inputBox.m_hWnd)
        DrawButtonFrame(pDC, client);
    return TRUE;
}

void CGameChatView::DrawButtonFrame(CDC* pDC, const CRect& client) {
    CRect input;
    m_inputBox.GetWindowRect(&input);
    const int h = InputBoxHeight();
    // right sits 4 pixels left of where the input box starts: with a 400-wide client and a
    // 337-wide input it is 59, so the line runs along the top of the button strip and down its
    // right side.
    const int right = client.Width() - input.Width() - 4;
    CSkinManager* skin = SkinManagerOf(GetApp());
    // Without a skin manager, or without that skin entry, the fixed frame colour is used.
    const COLORREF color = skin ? skin->GetColor("CommColors", "WaitBarbg", kButtonFrameColor) : kButtonFrameColor;
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    ::MoveToEx(pDC->m_hDC, 0, client.bottom - h, nullptr);
    ::LineTo(pDC->m_hDC, right, client.bottom - h);
    ::LineTo(pDC->m_hDC, right, client.bottom);
    // The old pen goes back before the local pen is destroyed at scope exit.
    pDC->SelectObject(old);
}

// ---- The application's seams ----

namespace {

CGameChatView* FoundChatView() {
    GamePanes* panes = GetGamePanes();
    // The cast answers null when the pane is not a CGameChatView, so callers skip it.
    return panes ? dynamic_cast<CGameChatView*>(panes->GetChatView()) : nullptr;
}

} // namespace

void ChatViewPaneSeams(GamePaneSeams& seams) {
    seams.chatPane = []() -> HWND {
        GamePanes* panes = GetGamePanes();
        // A chat pane is a window class that also implements the pane's lines.
        CWnd* pane = panes ? dynamic_cast<CWnd*>(panes->GetChatView()) : nullptr;
        return pane ? pane->m_hWnd : nullptr;
    };
    // Without a chat view the amount is dropped.
    seams.setCarriedSilver = [](int amount) {
        if (CGameChatView* view = FoundChatView())
            view->SetCarriedSilver(amount);
    };
}
