#include "app/ChatView.h"

IMPLEMENT_DYNCREATE(CChatView, CMJGameChatView)

void CChatView::OnInitialUpdate() { CMJGameChatView::OnInitialUpdate(); }
void CChatView::SendChat() { SendTypedText(); }
void CChatView::SendChatQuiet() { SendTypedText(); }
bool CChatView::StripEmptyTags(const char*, char* dest, size_t destSize) {
    if (dest && destSize)
        dest[0] = 0;
    return false;
}
void CChatView::SendTypedText() {}
void CChatView::ShowOwnBubble(const std::string&) {}
