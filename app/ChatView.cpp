/*
 * Sends the typed chat line through the game session, echoes it in the pane with colour markup,
 * and shows it in the player's own seat bubble at the table. SendChat and SendChatQuiet both go
 * through SendTypedText, which clears the box and stamps the send time only after the session
 * accepts the line. ShowOwnBubble builds a zeroed fixed-size record holding the chair number and
 * the text stripped of its "<>" pairs.
 */
#include "app/ChatView.h"

#include <cstdio>
#include <cstring>

#include "client/GameApp.h"
#include "client/GameSession.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"

IMPLEMENT_DYNCREATE(CChatView, CMJGameChatView)

namespace {

// The markup that makes a highlighted user's own line stand out.
constexpr char kHighlightMarkup[] = "<c=255,e=b,s=300>";

// Little-endian: 5 is written as 05 00 00 00.
void PutWord(BYTE* at, int value) {
    const auto bits = static_cast<unsigned>(value);
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<BYTE>(bits >> (8 * b));
}

} // namespace

void CChatView::OnInitialUpdate() {
    CMJGameChatView::OnInitialUpdate();
    if (m_inputBox.m_hWnd)
        m_inputBox.LimitText(kInputLimit);
    SetSafeBoxButtonIcons(kSafeBoxIcon);
}

void CChatView::SendChat() {
    SendTypedText();
}

void CChatView::SendChatQuiet() {
    SendTypedText();
}

bool CChatView::StripEmptyTags(const char* source, char* dest, size_t destSize) {
    if (!dest || destSize == 0)
        return false;
    size_t copied = 0;
    if (source) {
        // Copying stops at the end of source or once destSize - 1 bytes are copied, which leaves
        // room for the terminator.
        for (const char* p = source; *p && copied + 1 < destSize; ++p) {
            // Only the pair is dropped: "a<>b" gives "ab", while "a<b" is copied whole.
            if (p[0] == '<' && p[1] == '>') {
                ++p; // the ">" goes with it
                continue;
            }
            dest[copied++] = *p;
        }
    }
    dest[copied] = '\0';
    return copied > 0;
}

void CChatView::SendTypedText() {
    const std::string text = ReadInputText();
    // An empty box or a throttled send leaves the text where it is.
    if (text.empty() || IsThrottled())
        return;
    CGameApp* app = GetApp();
    CGameSession* session = app ? app->GetSession() : nullptr;
    // A line that did not go out stays in the box, is not echoed and does
    // not count for the interval.
    if (!session || !session->SendChatText(text.c_str()))
        return;
    char colour[32];
    std::snprintf(colour, sizeof colour, "<c=%d>", static_cast<int>(kOwnTextColor));
    std::string markup = colour;
    if (app->IsHighlightUser(app->GetUserId()))
        markup += kHighlightMarkup;
    // The echo carries the colour markup, plus the highlight markup for a highlighted user, and
    // ends with "<>".
    AppendLine(" 我说: " + markup + text + "<>\r\n");
    if (!app->IsLookOn())
        ShowOwnBubble(text);
    m_inputBox.SetWindowText("");
    m_dwLastSendTime = ::GetTickCount();
}

void CChatView::ShowOwnBubble(const std::string& text) {
    CMJGameApp* app = GetMJGameApp();
    CMJGameEx* game = app ? app->GetGame() : nullptr;
    if (!game)
        return;
    // The record is zero-filled so that the text stays terminated and unused words are 0; the
    // chair goes to word 3, bytes 12 to 15.
    BYTE record[kBubbleRecordBytes] = {};
    PutWord(record + 4 * kBubbleChairWord, app->GetChairNo());
    // At most 63 text bytes fit, and a text that strips to nothing shows no bubble.
    if (!StripEmptyTags(text.c_str(), reinterpret_cast<char*>(record + kBubbleTextAt), kBubbleTextBytes))
        return;
    game->ShowChatBubble(record, sizeof record);
}
