#pragma once
// The table state area: 6712 bytes that the game information keeps and the
// application hands out as its game-data buffer. The enter-game and
// resynchronisation replies fill the whole area (a running hand as the server
// sees it, for the receiving client); every start record (notification
// 211040, 234 words) overwrites the parts whose source is the start record.
// The client and the test server both take the layout from here.
//
// All values are 32-bit little-endian signed words; offsets are in bytes from
// the start of the area unless a name says words.

#include <cstddef>

namespace tablestate {

constexpr size_t kStateAreaSize = 6712;

// ---- Places in the state area.
// Start record words 0-48 (the start getters read here).
constexpr size_t kStartHeadOffset = 0;
constexpr int kStartHeadWords = 49;
// Restore block: 1008 words of the reply's table state (melds, discards);
// its flower words run on into the start record's words 85-232 below.
constexpr size_t kSpareOffset = 196;
constexpr int kSpareWords = 1008;
// Start record words 85-228: the flowers of each chair (spare words 1008-1151).
constexpr size_t kStartFlowersOffset = 4228;
constexpr int kStartFlowersFirstWord = 85;
constexpr int kStartFlowersWords = 144;
// Start record words 229-232: the flower counts (spare words 1152-1155).
constexpr size_t kStartFlowerCountsOffset = 4804;
constexpr int kStartFlowerCountsFirstWord = 229;
constexpr int kStartFlowerCountsWords = 4;
// Reply words kept as they came.
constexpr size_t kReplyBlockAOffset = 4820;
constexpr int kReplyBlockAWords = 8;
// Offline flag per chair, chair 0 first (1 = the chair's player is offline).
constexpr size_t kOfflineFlagsOffset = 4852;
// Start record words 49-52: tiles in each chair's hand.
constexpr size_t kChairStartValuesOffset = 4868;
constexpr int kChairStartValuesFirstWord = 49;
// Start record words 53-84: the own chair's tiles, the first -1 ends them.
// In a reply: the receiving client's current hand (its drawn tile included).
constexpr size_t kDealtTilesOffset = 4884;
constexpr int kDealtTilesFirstWord = 53;
constexpr int kDealtTilesWords = 32;
// Twelve rule-state words a restore copies: own last drawn tile, four
// wild-discard runs, four claim counts, two forbidden tile indexes, the
// honour-discard run. Zero unless the server knows better.
constexpr size_t kRuleStateOffset = 5012;
constexpr int kRuleStateWords = 12;
// Exit requests asked so far, per chair.
constexpr size_t kExitRequestsOffset = 5060;
// Score of each hand per chair: 4 rows of 100 words, a ring by hand number.
constexpr size_t kHandScoresOffset = 5076;
constexpr int kHandScoreRingWords = 100;
// Total score per chair over the hands.
constexpr size_t kTotalScoresOffset = 6676;
// Start record word 233.
constexpr size_t kStartLastWordOffset = 6692;
constexpr int kStartLastWord = 233;
// Reply words kept as they came, to the end of the area.
constexpr size_t kReplyBlockBOffset = 6696;
constexpr int kReplyBlockBWords = 4;

// The start record as the notification carries it.
constexpr int kStartRecordWords = 234;
constexpr size_t kStartRecordBytes = kStartRecordWords * 4; // 936

// Where each run of start record words is kept in the state area.
struct StartRun {
    int firstWord;
    int words;
    size_t offset;
};
constexpr StartRun kStartRuns[] = {
    {0, kStartHeadWords, kStartHeadOffset},
    {kChairStartValuesFirstWord, 4, kChairStartValuesOffset},
    {kDealtTilesFirstWord, kDealtTilesWords, kDealtTilesOffset},
    {kStartFlowersFirstWord, kStartFlowersWords, kStartFlowersOffset},
    {kStartFlowerCountsFirstWord, kStartFlowerCountsWords, kStartFlowerCountsOffset},
    {kStartLastWord, 1, kStartLastWordOffset},
};

// ---- The restore block (word indexes from kSpareOffset).
// Words 0-859: for each chair (chair 0 first) five meld lists, in this order:
// peng, chi, exposed kong, concealed kong, added kong. A list is a count word
// (0-6) followed by six entries of seven words; an entry holds the words 4-10
// of the claim notification that made the meld:
//   0 the discarder's chair (chi, peng, exposed kong)
//   1 the claimed tile; the first tile of a concealed kong; the added tile
//   2, 3 the claimer's own tiles
//   4 the claimer's third tile (exposed kong); the fourth tile (concealed)
//   5 unused (0)
//   6 the replacement tile drawn after a kong, -1 none
// Unused entries of a list are -1.
constexpr int kMeldListKinds = 5;
constexpr int kMeldListPeng = 0;
constexpr int kMeldListChi = 1;
constexpr int kMeldListExposedKong = 2;
constexpr int kMeldListConcealedKong = 3;
constexpr int kMeldListAddedKong = 4;
constexpr int kMeldEntriesPerList = 6;
constexpr int kMeldEntryWords = 7;
constexpr int kMeldListWords = 1 + kMeldEntriesPerList * kMeldEntryWords; // 43
// The claim-record word the entry's word 0 stands for.
constexpr int kMeldEntryFirstClaimWord = 4;
// Discards: word 860 + 36 c + j is discard j of chair c; word 1004 + c the
// count. Flowers: word 1008 + 36 c + j, count at word 1152 + c (both lie in
// the start record's parts above). A tile -1 ends a list early.
constexpr int kRowTiles = 36;
constexpr int kSpareDiscardsWord = 860;
constexpr int kSpareDiscardCountsWord = 1004;
constexpr int kSpareFlowersWord = 1008;
constexpr int kSpareFlowerCountsWord = 1152;

// Word index (from kSpareOffset) of the count word of a chair's meld list.
constexpr int SpareMeldListWord(int chair, int list) { return (chair * kMeldListKinds + list) * kMeldListWords; }
// Word index of word 0 of entry e of that list.
constexpr int SpareMeldEntryWord(int chair, int list, int e) {
    return SpareMeldListWord(chair, list) + 1 + e * kMeldEntryWords;
}
constexpr int SpareDiscardWord(int chair, int j) { return kSpareDiscardsWord + kRowTiles * chair + j; }
constexpr int SpareFlowerWord(int chair, int j) { return kSpareFlowersWord + kRowTiles * chair + j; }

static_assert(SpareMeldListWord(4, 0) == kSpareDiscardsWord, "the meld lists end where the discards start");
static_assert(kSpareOffset + kSpareWords * 4 == kStartFlowersOffset, "the flowers follow the restore block");
static_assert(kSpareOffset + kSpareFlowerCountsWord * 4 == kStartFlowerCountsOffset, "flower counts");
static_assert(kHandScoresOffset + 4 * kHandScoreRingWords * 4 == kTotalScoresOffset, "score rows");
static_assert(kReplyBlockBOffset + kReplyBlockBWords * 4 == kStateAreaSize, "the area ends after the last block");

// ---- The result record (notification 211080): a head of 441 words, then
// one 43-word entry per chair.
constexpr int kResultHeadWords = 441;
constexpr size_t kResultHeadBytes = kResultHeadWords * 4; // 1764
constexpr int kResultEntryWords = 43;
constexpr size_t kResultEntryBytes = kResultEntryWords * 4; // 172
constexpr int kResultEntryCountWord = 181;
constexpr int kResultFinalHandsWord = 212;

} // namespace tablestate
