/*
 * Registers the player list pane for dynamic creation on the framework's player list.
 */
#include "app/MainPlayerView.h"

IMPLEMENT_DYNCREATE(CMainPlayerView, CGamePlayerView)
