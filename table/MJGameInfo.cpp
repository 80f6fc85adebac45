/*
 * Maps a start record and a result head, held as arrays of little-endian 32-bit words, onto named
 * getters, and derives the frame's pane sizes from the screen metrics. Each word read goes through
 * StartWord or ResultWord, which fetch the record from the virtual getters and answer 0 when there
 * is no record or the word index lies outside the head. At this level those getters return null
 * and the stores return FALSE, so every word read answers 0 or the getter's own fallback. A few
 * getters check for the record themselves so they can answer -1 instead of that 0.
 */
#include "table/MJGameInfo.h"

#include <algorithm>

#include "client/GameApp.h"
#include "engine/LittleEndian.h"
#include "platform/win.h"
#include "rules/MJTable.h"
#include "table/TableState.h"

namespace {

// Word n starts at byte 4*n; the cast turns an all-ones word into -1.
int ReadWord(const BYTE* record, int word) {
    return static_cast<int>(ReadLe32(record + 4 * word));
}

} // namespace

BOOL CMJGameInfo::StoreStartRecord(const BYTE*, int) {
    return FALSE;
}

BOOL CMJGameInfo::StoreResultRecord(const BYTE*, int) {
    return FALSE;
}

BYTE* CMJGameInfo::GetStartRecord() {
    return nullptr;
}

BYTE* CMJGameInfo::GetSpareBlock() {
    return nullptr;
}

BYTE* CMJGameInfo::GetResultRecord() {
    return nullptr;
}

int CMJGameInfo::StartWord(int word) {
    const BYTE* record = GetStartRecord();
    // The bound check rejects both negative indexes and indexes at or past the start head's
    // length, so a bad index reads as 0 rather than past the record.
    if (!record || word < 0 || word >= tablestate::kStartHeadWords)
        return 0;
    return ReadWord(record, word);
}

int CMJGameInfo::StartSeconds(int word) {
    // For example, a stored -5 gives 0 and a stored 5000 gives 3600.
    return std::clamp(StartWord(word), 0, kMaxStartSeconds);
}

int CMJGameInfo::ResultWord(int word) {
    const BYTE* record = GetResultRecord();
    if (!record || word < 0 || word >= tablestate::kResultHeadWords)
        return 0;
    return ReadWord(record, word);
}

BOOL CMJGameInfo::IsSmallScreen() {
    CGameApp* app = CGameApp::GetApp();
    return app && app->IsSmallScreen();
}

// ---- Start record flags.

BOOL CMJGameInfo::IsChiAllowed() {
    return StartWord(28) != 0;
}

// Without a record there is no face-up tile either.
BOOL CMJGameInfo::HasStartField36() {
    // StartWord answers 0 without a record, and 0 passes the != -1 test, so the record check is
    // what keeps this FALSE.
    return GetStartRecord() && StartWord(36) != -1;
}

BOOL CMJGameInfo::HasStartOption100() {
    return (StartWord(14) & 0x100) != 0;
}

BOOL CMJGameInfo::IsHandInProgress() {
    return (StartWord(14) & 0x1) != 0;
}

BOOL CMJGameInfo::IsTurnBegunByClaim() {
    // The word is cast to unsigned so the mask is tested against the flag constants without sign
    // extension.
    return (static_cast<uint32_t>(StartWord(14)) & (mj::kStatusAfterPeng | mj::kStatusAfterChi)) != 0;
}

int CMJGameInfo::GetStartField27() {
    return StartWord(27);
}

int CMJGameInfo::GetStartField29() {
    return StartWord(29);
}

int CMJGameInfo::GetStartField21() {
    return StartWord(21);
}

int CMJGameInfo::GetStartField30() {
    return StartWord(30);
}

int CMJGameInfo::GetStartField31() {
    return StartWord(31);
}

int CMJGameInfo::GetStartField22() {
    return StartWord(22);
}

// ---- Result head flags.

BOOL CMJGameInfo::HasResultFlag2() {
    return (ResultWord(0) & 0x2) != 0;
}

BOOL CMJGameInfo::HasResultFlag2000000() {
    return (ResultWord(0) & 0x2000000) != 0;
}

BOOL CMJGameInfo::HasResultFlag1000000() {
    return (ResultWord(0) & 0x1000000) != 0;
}

BOOL CMJGameInfo::HasResultFlag4000000() {
    return (ResultWord(0) & 0x4000000) != 0;
}

// Without a record nobody won.
int CMJGameInfo::GetResultField170() {
    // ResultWord would answer 0 here, which is a chair number, so the missing record is mapped to
    // -1 explicitly.
    return GetResultRecord() ? ResultWord(170) : -1;
}

int CMJGameInfo::GetStartOptions() {
    return StartWord(14);
}

void CMJGameInfo::SetStartOptions(int value) {
    // Nothing is written when there is no record, and the call gives no sign of that.
    if (BYTE* record = GetStartRecord())
        WriteLe32(record + 4 * 14, static_cast<DWORD>(value));
}

// ---- Further start record words.

int CMJGameInfo::GetDealerChair() {
    return StartWord(11);
}

int CMJGameInfo::GetStartField12() {
    return StartWord(12);
}

int CMJGameInfo::GetStartField13() {
    return StartWord(13);
}

int CMJGameInfo::GetStartField38() {
    return StartWord(38);
}

int CMJGameInfo::GetStartField32() {
    return StartWord(32);
}

int CMJGameInfo::GetStartField37() {
    return StartWord(37);
}

void CMJGameInfo::GetDice(int* dice) {
    // The caller's array must hold four ints; they receive words 23 to 26 in order.
    for (int i = 0; i < 4; ++i)
        dice[i] = StartWord(23 + i);
}

int CMJGameInfo::GetStartField10() {
    return StartWord(10);
}

int CMJGameInfo::GetStartField9() {
    return StartWord(9);
}

int CMJGameInfo::GetStartField8() {
    return StartWord(8);
}

int CMJGameInfo::GetStartField36() {
    return GetStartRecord() ? StartWord(36) : -1;
}

int CMJGameInfo::GetStartField33() {
    return StartWord(33);
}

// Without a record there is no wild tile.
int CMJGameInfo::GetJokerTileA() {
    // The record check keeps "no record" as -1, apart from the 0 that StartWord answers.
    return GetStartRecord() ? StartWord(34) : -1;
}

int CMJGameInfo::GetJokerTileB() {
    return GetStartRecord() ? StartWord(35) : -1;
}

int CMJGameInfo::GetStartField15() {
    return StartWord(15);
}

int CMJGameInfo::GetDealtTiles(int*) {
    return 0;
}

int CMJGameInfo::GetFinalHand(int, int*) {
    return 0;
}

int CMJGameInfo::GetChairStartValue(int) {
    return 0;
}

int CMJGameInfo::GetStartField19() {
    return StartWord(19);
}

int CMJGameInfo::GetDiscardSeconds() {
    return StartSeconds(18);
}

int CMJGameInfo::GetClaimSeconds() {
    return StartSeconds(39);
}

int CMJGameInfo::GetStartField40() {
    return StartSeconds(40);
}

// ---- Texts.

std::string CMJGameInfo::GetStakeLabel() {
    return {};
}

std::string CMJGameInfo::GetGangLabel() {
    return "杠";
}

std::string CMJGameInfo::GetSummaryTextA() {
    return {};
}

std::string CMJGameInfo::GetRoundSummaryText() {
    char text[64];
    // A hand number of 3 gives "【第3局】" followed by CR LF. Longer output is cut to fit the 64
    // bytes.
    snprintf(text, sizeof text, "【第%d局】\r\n", GetStartField8());
    return text;
}

std::string CMJGameInfo::GetSummaryTextB() {
    return {};
}

// ---- Pane sizes.

int CMJGameInfo::GetFixedWidth() {
    return 250;
}

int CMJGameInfo::GetLayoutMargin() {
    return 24;
}

int CMJGameInfo::GetTablePaneWidth() {
    // The integer arithmetic rounds down: a 1920-pixel screen gives 26880 / 18 = 1493, or 1483 on
    // a small screen.
    const int width = GetSystemMetrics(SM_CXSCREEN) * 14 / 18;
    return IsSmallScreen() ? width - 10 : width;
}

int CMJGameInfo::GetSixthScreenHeight() {
    return GetSystemMetrics(SM_CYSCREEN) / 6;
}

int CMJGameInfo::GetOperatePaneHeight() {
    // Only a small screen in mode word 2 gets the double height.
    return IsSmallScreen() && m_nModeWord == 2 ? 72 : 36;
}

int CMJGameInfo::GetPlayerPaneHeight() {
    // With four chairs this gives 4*16+56 = 120 on a small screen and 4*32+72 = 200 otherwise.
    return IsSmallScreen() ? m_nChairCount * 16 + 56 : m_nChairCount * 32 + 72;
}

int CMJGameInfo::GetAdvertPaneHeight() {
    // With four chairs this gives 132 on a small screen and 164 otherwise.
    return IsSmallScreen() ? m_nChairCount * 16 + 68 : m_nChairCount * 24 + 68;
}
