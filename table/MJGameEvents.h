#pragma once
// The game's engine event ids and the ranges by which the game object routes
// them, the table's SOUND resources, and the seat numbers the table names.

#include "platform/base/Types.h"

// Router ranges, tested in this order: effects, buttons, game, tile controls.
constexpr DWORD kEvGameFirst = 210001;
constexpr DWORD kEvGameLast = 210009;
constexpr DWORD kEvTileFirst = 210010;
constexpr DWORD kEvTileLast = 210022;
constexpr DWORD kEvButtonFirst = 210023;
constexpr DWORD kEvButtonLast = 210040;
constexpr DWORD kEvEffectFirst = 210041;
constexpr DWORD kEvEffectLast = 210063;

// Game events (the round start and the own draw).
constexpr DWORD kEvDiceRolled = 210002;
constexpr DWORD kEvDealSeat = 210003;
constexpr DWORD kEvDealDone = 210004;
constexpr DWORD kEvFlowerReveal = 210005;
constexpr DWORD kEvDealFinished = 210006;
constexpr DWORD kEvOwnDrawArrived = 210007;
constexpr DWORD kEvOwnFlowerDrawArrived = 210008; // after a flower replacement

// Tile control events.
constexpr DWORD kEvTileEnterOld = 210011; // only an earlier binding gave these two
constexpr DWORD kEvTileLeaveOld = 210012;
constexpr DWORD kEvTileRaise = 210013;
constexpr DWORD kEvTileLower = 210014;
constexpr DWORD kEvTilePengClick = 210015;
constexpr DWORD kEvTileKongClick = 210016;
constexpr DWORD kEvTileChiClick = 210017;
constexpr DWORD kEvTileDiscardClick = 210018;
constexpr DWORD kEvTileDragStart = 210019;
constexpr DWORD kEvTileDragMove = 210020;
constexpr DWORD kEvTileDragDrop = 210021;

// Button events.
constexpr DWORD kEvStartButton = 210023;
constexpr DWORD kEvLookAtCardsButton = 210024;
constexpr DWORD kEvChiButton = 210025;
constexpr DWORD kEvPengButton = 210026;
constexpr DWORD kEvGangButton = 210027;
constexpr DWORD kEvHuButton = 210028;
constexpr DWORD kEvPassButton = 210029;
constexpr DWORD kEvMusicButton = 210030;
constexpr DWORD kEvStyleButton = 210031;
constexpr DWORD kEvSortButton = 210032;
constexpr DWORD kEvAutoPlayButton = 210033;
constexpr DWORD kEvAutoPlayClick = 210034;
constexpr DWORD kEvAutoPlayRightClick = 210035;
constexpr DWORD kEvButtonHover = 210036;
constexpr DWORD kEvScreenshotButton = 210037;
constexpr DWORD kEvChangeTable = 210038;
constexpr DWORD kEvRequest201302 = 210039;

// Effect events.
constexpr DWORD kEvClockMoving = 210042;
constexpr DWORD kEvSystemBarArrow = 210043;
constexpr DWORD kEvSystemBarEnter = 210052;
constexpr DWORD kEvSystemBarLeave = 210053;
constexpr DWORD kEvTableMouseLeave = 210054;
constexpr DWORD kEvToolTipShow = 210055;
constexpr DWORD kEvToolTipHide = 210056;
constexpr DWORD kEvOwnDrawInHand = 210058;
constexpr DWORD kEvOwnDiscardSent = 210059;
constexpr DWORD kEvSortDone = 210060;
constexpr DWORD kEvLayoutOwnHand = 210061;
constexpr DWORD kEvWildEffectDone = 210062;

// SOUND resources the tile controls and buttons play.
constexpr UINT kSoundButtonHover = 29011;
constexpr UINT kSoundTileMove = 29100;

// Mouse cursors.
constexpr int kCursorArrow = 32512;
constexpr int kCursorHand = 32649;

// The own relative seat, and RelayoutAll's "every kind".
constexpr int kOwnSeat = 3;
constexpr int kRelayoutEverything = 100;
