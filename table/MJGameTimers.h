#pragma once
// The window timers of the table view that the table owns (the view's own
// one-second clock timer keeps the id the view gave it).
#include "platform/win.h"

constexpr UINT_PTR kTimerLookAtCards = 7;     // re-enables the look-at-cards button
constexpr UINT_PTR kTimerProxyDraw = 10;      // draws for a stuck neighbour
constexpr UINT_PTR kTimerProxyDiscard = 11;   // discards for a stuck neighbour
constexpr UINT_PTR kTimerSeatQuery = 30;      // asks for the seats' states
constexpr UINT_PTR kTimerChatBubbleFirst = 31; // 31-34: one per chat bubble
