/*
 * Turns a game code into the name that the test server's log lines give it, or null for a code the
 * game does not use. CMJGameHost::OnRequest treats that null as "not a game request" and returns
 * false, and CMJGameHost::Notify logs it as "?".
 */
#include "tools/testserver/GameCodes.h"

namespace gamecode {

// Two notification codes have the same values as request codes: kNotifyForcedExit equals
// kReqTimeoutReport, and kNotifyLeftOrBack equals kReqPresence. A switch cannot hold the same
// value twice, so only the request cases are listed, and the notifications are logged as
// "timeout-report" and "presence".
const char* Name(DWORD code) {
    switch (code) {
    case kReqDraw:
        return "draw";
    case kReqPass:
        return "pass";
    case kReqPengCall:
        return "peng-call";
    case kReqGangCall:
        return "gang-call";
    case kReqChiCall:
        return "chi-call";
    case kReqPengMeld:
        return "peng";
    case kReqChiMeld:
        return "chi";
    case kReqExposedKong:
        return "exposed-kong";
    case kReqConcealedKong:
        return "concealed-kong";
    case kReqAddedKong:
        return "added-kong";
    case kReqFlower:
        return "flower";
    case kReqHu:
        return "hu";
    case kReqDiscard:
        return "discard";
    case kReqLookAtCards:
        return "look-at-cards";
    case kReqLookOnPermission:
        return "look-on-permission";
    case kReqTimeoutReport: // also the forced-exit notification
        return "timeout-report";
    case kReqPresence: // also the left-or-back notification
        return "presence";
    case kReq229505:
        return "request-229505";
    case kNotifyRoundStart:
        return "round-start";
    case kNotifyRoundResult:
        return "round-result";
    case kNotifyPlayerStarted:
        return "player-started";
    case kNotifyDiscard:
        return "discarded";
    case kNotifyDraw:
        return "drawn";
    case kNotifyHandResent:
        return "hand-resent";
    case kNotifyTurnTimeout:
        return "turn-timeout";
    case kNotifyPengCall:
        return "peng-called";
    case kNotifyChiCall:
        return "chi-called";
    case kNotifyGangCall:
        return "gang-called";
    case kNotifyPengMeld:
        return "peng-meld";
    case kNotifyChiMeld:
        return "chi-meld";
    case kNotifyExposedKong:
        return "exposed-kong-meld";
    case kNotifyConcealedKong:
        return "concealed-kong-meld";
    case kNotifyAddedKong:
        return "added-kong-meld";
    case kNotifyFlower:
        return "flower-replaced";
    // Any value not listed here gives null, including the reply codes and the claim bits from
    // GameCodes.h.
    default:
        return nullptr;
    }
}

} // namespace gamecode
