#pragma once
// The mahjong game's request and notification codes as the table server
// knows them, the sizes of the payloads it sends, and the names that its log
// lines give them.

#include <cstddef>

#include "platform/base/Types.h"

namespace gamecode {

// Requests of a player.
constexpr DWORD kReqDraw = 229000;
constexpr DWORD kReqPass = 229005;
constexpr DWORD kReqPengCall = 229010;
constexpr DWORD kReqGangCall = 229015;
constexpr DWORD kReqChiCall = 229020;
constexpr DWORD kReqPengMeld = 229025;
constexpr DWORD kReqChiMeld = 229030;
constexpr DWORD kReqExposedKong = 229045;
constexpr DWORD kReqConcealedKong = 229047;
constexpr DWORD kReqAddedKong = 229049;
constexpr DWORD kReqFlower = 229060;
constexpr DWORD kReqHu = 229080;
constexpr DWORD kReqDiscard = 221080;
constexpr DWORD kReqLookAtCards = 221050;
constexpr DWORD kReqLookOnPermission = 221052;
constexpr DWORD kReqTimeoutReport = 229405;
constexpr DWORD kReqPresence = 229500;
constexpr DWORD kReq229505 = 229505;

// Notifications of the table.
constexpr DWORD kNotifyRoundStart = 211040;
constexpr DWORD kNotifyRoundResult = 211080;
constexpr DWORD kNotifyPlayerStarted = 201160;
constexpr DWORD kNotifyDiscard = 221170;
constexpr DWORD kNotifyDraw = 229160;
constexpr DWORD kNotifyHandResent = 221200;
constexpr DWORD kNotifyTurnTimeout = 229165;
constexpr DWORD kNotifyPengCall = 229170;
constexpr DWORD kNotifyChiCall = 229175;
constexpr DWORD kNotifyGangCall = 229180;
constexpr DWORD kNotifyPengMeld = 229185;
constexpr DWORD kNotifyChiMeld = 229190;
constexpr DWORD kNotifyExposedKong = 229195;
constexpr DWORD kNotifyConcealedKong = 229197;
constexpr DWORD kNotifyAddedKong = 229199;
constexpr DWORD kNotifyFlower = 229210;
constexpr DWORD kNotifyForcedExit = 229405;
constexpr DWORD kNotifyLeftOrBack = 229500;

// Reply codes.
constexpr DWORD kReplyDone = 10;
constexpr DWORD kReplyWait = 210050;
constexpr DWORD kReplyRefused = 229101;

// Claim bits of the discard and kong-call notifications.
constexpr int kBitPeng = 0x1;
constexpr int kBitGang = 0x2;
constexpr int kBitChi = 0x4;
constexpr int kBitHu = 0x8;
constexpr int kBitPass = 0x20;

// Payload sizes: each notification carries the words its reader takes.
constexpr size_t kDrawBytes = 12;        // chair, tile, wall index
constexpr size_t kDiscardBytes = 88;     // ... tile at word 21
constexpr size_t kCallBytes = 16;        // head with the caller's chair in word 3
constexpr size_t kGangCallBytes = 32;    // chair, rob chair, tile, kind, four claim words
constexpr size_t kMeldBytes = 44;        // head, words 4-10 of the meld
constexpr size_t kKongMeldBytes = 48;    // ... and the wall index in word 11
constexpr size_t kFlowerBytes = 28;      // head, flower, replacement, wall index
constexpr size_t kLeftOrBackBytes = 20;  // head, kind
constexpr size_t kStartNoticeBytes = 32; // user id, room, table, chair, four zeros
constexpr size_t kTimeoutBytes = 16;     // head
constexpr size_t kForcedExitBytes = 16;  // head
// The reply words of draws, flowers and kongs (8) and of the kong call (12).
constexpr int kReplyWords = 8;
constexpr int kGangCallReplyWords = 12;

// The name of a game code in log lines ("discard", "peng-call", ...), or null.
const char* Name(DWORD code);

} // namespace gamecode
