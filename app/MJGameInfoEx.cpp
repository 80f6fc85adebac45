/*
 * Keeps a hand's start and result records in fixed buffers and reads tiles, chair values and
 * exit-request counts back out of them as little-endian 32-bit words. StoreStartRecord scatters
 * the start record's word runs into the state area by the kStartRuns table, and StoreResultRecord
 * copies the result head and a bounded number of chair entries. The buffer getters read what the
 * last stored records left, or zeros before any. The text methods combine start and result fields
 * with chair names from the application into chat lines with colour tags.
 */
#include "app/MJGameInfoEx.h"

#include <cstdio>
#include <cstring>

#include "client/GameApp.h"
#include "engine/LittleEndian.h"
#include "net/VxlLog.h"
#include "table/MJTile.h"

using namespace tablestate;

namespace {

constexpr int kResultWinWord = 165;
constexpr char kStakeLabel[] = "基";

// Reads the word-th 32-bit word, at byte offset 4 * word: word 3 starts at byte 12.
int Word(const BYTE* record, int word) {
    return static_cast<int>(ReadLe32(record + 4 * word));
}

// An empty name when there is no application object.
std::string ChairName(int chair) {
    CGameApp* app = CGameApp::GetApp();
    return app ? app->GetChairUserName(chair) : std::string();
}

// Text past 511 bytes is cut by snprintf, which always terminates the buffer.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[512];
    snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

// A short payload leaves the state area untouched. Otherwise each run copies its words from word
// firstWord of the payload to its byte offset, and bytes that no run covers keep their earlier
// values.
BOOL CMJGameInfoEx::StoreStartRecord(const BYTE* payload, int length) {
    if (!payload || length < static_cast<int>(kStartRecordBytes)) {
        VxlLogPrintf("start record of %d bytes is short of %d; not kept\r\n", length,
                     static_cast<int>(kStartRecordBytes));
        return FALSE;
    }
    for (const StartRun& run : kStartRuns)
        std::memcpy(m_stateArea + run.offset, payload + 4 * run.firstWord, 4 * static_cast<size_t>(run.words));
    return TRUE;
}

// The head is needed whole; of the chair entries only those the payload
// holds (at most four) are kept, the others are cleared so that nothing of an
// earlier hand is read as this hand's.
BOOL CMJGameInfoEx::StoreResultRecord(const BYTE* payload, int length) {
    if (!payload || length < static_cast<int>(kResultHeadBytes)) {
        VxlLogPrintf("result record of %d bytes is short of its %d-byte head; not kept\r\n", length,
                     static_cast<int>(kResultHeadBytes));
        return FALSE;
    }
    std::memcpy(m_resultHead, payload, kResultHeadBytes);
    const int announced = Word(payload, kResultEntryCountWord);
    const int present = static_cast<int>((length - kResultHeadBytes) / kResultEntryBytes);
    // The count is the announced one bounded three ways. For example, 6 announced with room for 2
    // entries gives 2 kept and a log line; a negative announcement keeps none.
    int count = announced < 0 ? 0 : announced;
    if (count > kResultEntries)
        count = kResultEntries;
    if (count > present)
        count = present;
    if (count != announced)
        VxlLogPrintf("result record announces %d chair entries, %d kept\r\n", announced, count);
    // Clears all four entries so that a shorter record leaves no entry of an earlier one behind.
    std::memset(m_resultEntries, 0, sizeof m_resultEntries);
    std::memcpy(m_resultEntries, payload + kResultHeadBytes, static_cast<size_t>(count) * kResultEntryBytes);
    m_nResultEntries = count;
    return TRUE;
}

BYTE* CMJGameInfoEx::GetStartRecord() {
    return m_stateArea + kStartHeadOffset;
}

BYTE* CMJGameInfoEx::GetSpareBlock() {
    return m_stateArea + kSpareOffset;
}

BYTE* CMJGameInfoEx::GetResultRecord() {
    return m_resultHead;
}

BYTE* CMJGameInfoEx::GetResultEntry(int chair) {
    // Only chairs that got an entry from the last result record have one; every other chair
    // answers null.
    if (chair < 0 || chair >= m_nResultEntries)
        return nullptr;
    return m_resultEntries + static_cast<size_t>(chair) * kResultEntryBytes;
}

int CMJGameInfoEx::GetExitRequestCount(int chair) const {
    if (chair < 0 || chair >= kSeats)
        return 0;
    // The count comes from the server's enter and resynchronisation replies:
    // a negative one would allow more requests than a game has (and the
    // lowest one overflow the requests left); a larger one means none left.
    const int count = Word(m_stateArea + kExitRequestsOffset, chair);
    if (count < 0 || count > kMaxExitRequests) {
        // For example, a stored -3 is read as 0 and a stored 5 as 2.
        const int bounded = count < 0 ? 0 : kMaxExitRequests;
        VxlLogPrintf("exit requests of chair %d: %d out of 0-%d; %d used\r\n", chair, count, kMaxExitRequests,
                     bounded);
        return bounded;
    }
    return count;
}

void CMJGameInfoEx::AddExitRequest(int chair) {
    if (chair < 0 || chair >= kSeats)
        return;
    // Goes through the bounded getter, so an out-of-range stored value is rewritten: a stored -3
    // becomes 1. The count saturates at kMaxExitRequests.
    const int count = GetExitRequestCount(chair);
    WriteLe32(m_stateArea + kExitRequestsOffset + 4 * static_cast<size_t>(chair),
              static_cast<DWORD>(count < kMaxExitRequests ? count + 1 : kMaxExitRequests));
}

int CMJGameInfoEx::CopyTileList(const BYTE* words, int* tiles) {
    // Every one of the kDealtTilesWords words is copied, even those after the first -1, so tiles
    // must hold that many. The answer is the first -1's index, or the full count when none is
    // found.
    int count = -1;
    for (int i = 0; i < kDealtTilesWords; ++i) {
        tiles[i] = Word(words, i);
        if (tiles[i] == -1 && count < 0)
            count = i;
    }
    return count < 0 ? kDealtTilesWords : count;
}

int CMJGameInfoEx::GetDealtTiles(int* tiles) {
    return CopyTileList(m_stateArea + kDealtTilesOffset, tiles);
}

int CMJGameInfoEx::GetFinalHand(int chair, int* tiles) {
    if (chair < 0 || chair >= kSeats)
        return 0;
    // Final hands lie chair after chair, each kDealtTilesWords words long, from word
    // kResultFinalHandsWord on.
    return CopyTileList(m_resultHead + 4 * (kResultFinalHandsWord + kDealtTilesWords * chair), tiles);
}

int CMJGameInfoEx::GetChairStartValue(int chair) {
    if (chair < 0 || chair >= kSeats)
        return 0;
    return Word(m_stateArea + kChairStartValuesOffset, chair);
}

// Spaces that put the label under the hand number of the round texts.
std::string CMJGameInfoEx::GetStakeLabel() {
    const int hand = GetStartField8();
    // Hand 7 gives 4 spaces and hand 42 gives 5.
    const size_t spaces = hand < 10 ? 4 : hand < 100 ? 5 : 6;
    return std::string(spaces, ' ') + kStakeLabel;
}

std::string CMJGameInfoEx::GetGangLabel() {
    return "杠";
}

std::string CMJGameInfoEx::GetSummaryTextA() {
    return {};
}

std::string CMJGameInfoEx::GetRoundSummaryText() {
    const std::string dealer = ChairName(GetDealerChair());
    const std::string label = GetStakeLabel();
    // A nonzero field 21 selects the 两 line with field 9; otherwise the 分 line with field 10.
    if (GetStartField21())
        return Format("【第%d局】庄：<c=255>%s <>\r\n     %s：<c=255>%d<> 两\r\n", GetStartField8(), dealer.c_str(),
                      label.c_str(), GetStartField9());
    return Format("【第%d局】庄：<c=255>%s <>\r\n     %s：<c=255>%d<> 分\r\n", GetStartField8(), dealer.c_str(),
                  label.c_str(), GetStartField10());
}

std::string CMJGameInfoEx::GetSummaryTextB() {
    const int hand = GetStartField8();
    if (HasResultFlag2())
        return Format("【第%d局】流局。<>\r\n", hand);
    std::string winners;
    for (int chair = 0; chair < kSeats; ++chair) {
        // A chair counts when its word at kResultWinWord + chair is at least 1. The trailing comma
        // is dropped below, and with no such chair the name part is empty.
        if (ResultWord(kResultWinWord + chair) >= 1)
            winners += ChairName(chair) + ",";
    }
    if (!winners.empty())
        winners.pop_back();
    return Format("【第%d局】胡：<c=255>%s <>\r\n", hand, winners.c_str());
}
