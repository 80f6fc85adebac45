/*
 * Registers the chat pane for dynamic creation on the framework's chat pane.
 */
#include "app/MainChatView.h"

IMPLEMENT_DYNCREATE(CMainChatView, CGameChatView)
