#include "app/MJGameChatView.h"

IMPLEMENT_DYNAMIC(CMJGameChatView, CGameChatView)

void CMJGameChatView::OnInitialUpdate() { CGameChatView::OnInitialUpdate(); }
void CMJGameChatView::ShowRoundStart() {}
void CMJGameChatView::ShowRoundSummary() {}
void CMJGameChatView::ShowPlayerStarted(const BYTE*, int) {}
void CMJGameChatView::ShowLookPermission(const int*) {}
void CMJGameChatView::ShowLookPermission(const BYTE*, int) {}
void CMJGameChatView::OnWelcome() { CGameChatView::OnWelcome(); }
void CMJGameChatView::AppendLine(const std::string& text) { AppendText(text); }
