#pragma once
// The platform's request and notification codes and the sizes of their
// payloads, shared by the server's handlers, its script and its log.

#include <cstddef>

#include "platform/base/Types.h"

// Requests of the client.
constexpr DWORD kReqVersion = 201001;
constexpr DWORD kReqEnter = 200110;
constexpr DWORD kReqStateQuery = 201130;
constexpr DWORD kReqResync = 201140;
constexpr DWORD kReqStartNotice = 201160;
constexpr DWORD kReqSilverLimits = 201161;
constexpr DWORD kReqLeave = 201120;
constexpr DWORD kReqAskLeave = 201125;
constexpr DWORD kReqChat = 201210;
constexpr DWORD kReqChatQuiet = 201211;
constexpr DWORD kReqCall = 201200;
constexpr DWORD kReqRequest201180 = 201180;
constexpr DWORD kReqReplyTimes = 201020;
constexpr DWORD kReqChangeTable = 201300;
constexpr DWORD kReqRequest201302 = 201302;
constexpr DWORD kReqSafeBoxQuery = 200040;
constexpr DWORD kReqTakeSilver = 200041;
constexpr DWORD kReqDepositSilver = 200042;
constexpr DWORD kReqProtectChallenge = 200043;
// The product's exit request (reason) and the answer to another's.
constexpr DWORD kReqExitRequest = 400006;
constexpr DWORD kReqExitReply = 400007;

// Reply codes.
constexpr DWORD kReplyOk = 10;
constexpr DWORD kReplyEntered = 200500;
constexpr DWORD kReplyGameRunning = 210030;

// Notifications of the server.
constexpr DWORD kNotifyChat = 201210;
constexpr DWORD kNotifyCall = 201200;
constexpr DWORD kNotifyScores = 211030;
constexpr DWORD kNotifySystemText = 211200;
constexpr DWORD kNotifyServerNotice = 211138;
constexpr DWORD kNotifySessionEnd = 211410;

// Payload layouts.
constexpr size_t kEnterPart1Size = 108;
// The player's seat entry that follows part 1 of the enter request in a
// random-table room.
constexpr size_t kSeatEntrySize = 136;
constexpr size_t kChatSize = 128;
constexpr size_t kChatTextOffset = 48;
constexpr size_t kCallSize = 40;
constexpr size_t kSystemTextOffset = 36;
constexpr size_t kNoticeTextOffset = 8;
constexpr size_t kSessionEndTextOffset = 32;
constexpr size_t kScoreEntriesOffset = 20;
constexpr size_t kScoreEntrySize = 52;
constexpr size_t kScoreLevelTextSize = 16;
// The state area of the game that the enter reply's game data fills.
constexpr size_t kGameDataSize = 6712;
