// The game object's action requests: one body per request, built zeroed from
// the application's numbers and the claim offers, handed to the
// application's request sender. The table judges only the results each
// operation gives back; the sender does its own failure handling.
#include <cstring>
#include <string>

#include "client/MachineId.h"
#include "net/LittleEndian.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"
#include "table/MJGameRequest.h"

namespace {

// Words of the bodies that are not claim bodies.
constexpr int kHuWords = CMJGameRequest::kHuSize / 4;
constexpr int kPassWords = CMJGameRequest::kPassSize / 4;
constexpr int kDrawWords = CMJGameRequest::kDrawSize / 4;
constexpr int kFlowerWords = CMJGameRequest::kFlowerSize / 4;
constexpr int kDiscardBlockWords = CMJGameRequest::kDiscardBlockSize / 4;

// Hu kinds (word 6 of the hu request).
constexpr int kHuOnDiscard = 1;
constexpr int kHuSelfDrawn = 2;
constexpr int kHuRobbingKong = 4;
// Kong call kinds (word 9 of 229015).
constexpr int kGangCallOnDiscard = 1;
constexpr int kGangCallAdded = 2;

// The discard block: the machine identifier field, the own-discard mark,
// the count of tile words and the first tile word.
constexpr size_t kDiscardMachineIdAt = 32;
constexpr int kDiscardOwnWord = 20;
constexpr int kDiscardTileWord = CMJGameRequest::kDiscardCountWord + 1;

// Writes value as a little-endian 32-bit word at byte offset 4 * word, so word 6 lands at bytes
// 24-27. A negative int keeps its two's-complement bits, so -1 is sent as 0xFFFFFFFF. There is no
// bounds check, so the caller must keep the word inside the body.
void PutWord(BYTE* body, int word, int value) { WriteLe32(body + 4 * word, static_cast<DWORD>(value)); }

// The numbers every body takes from the application.
struct Sender {
    CGameApp* app = nullptr;
    CMJGameRequest* session = nullptr;
    // Each Send call is handed this text, and nothing in this file reads it afterwards.
    std::string errorText;

    // If there is no application, or its session is not a CMJGameRequest, the dynamic_cast leaves
    // session null. A true Ready() therefore also means app is set.
    Sender() {
        app = CGameApp::GetApp();
        if (app != nullptr)
            session = dynamic_cast<CMJGameRequest*>(app->GetSession());
    }
    bool Ready() const { return session != nullptr; }
    // The head {user id, room, table, chair}; by default the own user and chair.
    void PutHead(BYTE* body, int chair, int userId) const {
        PutWord(body, 0, userId);
        PutWord(body, 1, app->GetRoomId());
        PutWord(body, 2, app->GetTableNo());
        PutWord(body, 3, chair);
    }
    void PutOwnHead(BYTE* body) const { PutHead(body, app->GetChairNo(), app->GetUserId()); }
    // Words 4-7 of the draw and discard bodies: the word given, the table,
    // the own chair and the own user id.
    void PutTableWords(BYTE* body, int word4) const {
        PutWord(body, 4, word4);
        PutWord(body, 5, app->GetTableNo());
        PutWord(body, 6, app->GetChairNo());
        PutWord(body, 7, app->GetUserId());
    }
};

// A claim body: the head, then words 4-9.
void PutClaimWords(BYTE* body, int chair, int tile, int a, int b, int c, int kind) {
    // Word 4 is the offering chair, word 5 the tile, words 6-8 the three option values and word 9
    // the kind. Callers pass -1 for an unused third option and 0 for no kind.
    const int words[] = {chair, tile, a, b, c, kind};
    for (int i = 0; i < 6; ++i)
        PutWord(body, 4 + i, words[i]);
}

// Copies the first kClaimBodyWords words back out as ints, so the caller holds the body that was
// sent. A null copy skips this.
void CopyBody(const BYTE* body, int* copy) {
    if (copy == nullptr)
        return;
    for (int i = 0; i < CMJGame::kClaimBodyWords; ++i)
        copy[i] = static_cast<int>(ReadLe32(body + 4 * i));
}

// N comes from the array's type, so sizeof reply is N * sizeof(int) and exactly N ints are copied.
// The caller's out must have room for N.
template <int N>
void CopyReply(const int (&reply)[N], int* out) {
    if (out != nullptr)
        std::memcpy(out, reply, sizeof reply);
}

} // namespace

// ---- Claims: peng, chi and the kongs.

BOOL CMJGame::RequestPengCall() {
    Sender sender;
    if (!sender.Ready())
        return FALSE;
    const ClaimOffer& offer = m_ClaimOffers[kClaimPeng];
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    // The peng call takes chair, tile and the first two options from the offer. Word 8 is -1 and
    // the kind is 0.
    PutClaimWords(body, offer.chair, offer.tile, offer.options[0], offer.options[1], -1, 0);
    return sender.session->SendPengCall(sender.errorText, body);
}

// Builds the same body as RequestPengCall but copies it out first. It returns whatever the sender
// leaves in code, which starts at 0. The sender's own return value is not used, and not ready also
// gives 0.
DWORD CMJGame::RequestPengMeld(int* copy) {
    Sender sender;
    if (!sender.Ready())
        return 0;
    const ClaimOffer& offer = m_ClaimOffers[kClaimPeng];
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    PutClaimWords(body, offer.chair, offer.tile, offer.options[0], offer.options[1], -1, 0);
    CopyBody(body, copy);
    DWORD code = 0;
    sender.session->SendPengMeld(sender.errorText, body, code);
    return code;
}

BOOL CMJGame::RequestChiCall() {
    Sender sender;
    if (!sender.Ready())
        return FALSE;
    const ClaimOffer& offer = m_ClaimOffers[kClaimChi];
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    PutClaimWords(body, offer.chair, offer.tile, offer.options[0], offer.options[1], -1, 0);
    return sender.session->SendChiCall(sender.errorText, body);
}

// The meld takes its two option words from the caller's pair instead of the offer. A null pair
// returns 0 without sending.
DWORD CMJGame::RequestChiMeld(const int* pair, int* copy) {
    Sender sender;
    if (!sender.Ready() || pair == nullptr)
        return 0;
    const ClaimOffer& offer = m_ClaimOffers[kClaimChi];
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    PutClaimWords(body, offer.chair, offer.tile, pair[0], pair[1], -1, 0);
    CopyBody(body, copy);
    DWORD code = 0;
    sender.session->SendChiMeld(sender.errorText, body, code);
    return code;
}

BOOL CMJGame::RequestGangCall(int* reply) {
    Sender sender;
    if (!sender.Ready())
        return FALSE;
    const ClaimOffer& offer = m_ClaimOffers[kClaimKong];
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    // A kong on a discard sends all three offer options with kind kGangCallOnDiscard.
    PutClaimWords(body, offer.chair, offer.tile, offer.options[0], offer.options[1], offer.options[2],
                  kGangCallOnDiscard);
    int words[CMJGameRequest::kGangCallReplyWords] = {};
    // On failure, reply is left untouched and FALSE is returned. The reply words are copied only
    // on success.
    if (!sender.session->SendGangCall(sender.errorText, body, words))
        return FALSE;
    CopyReply(words, reply);
    return TRUE;
}

BOOL CMJGame::RequestAddedGangCall(const int* others, int* reply) {
    Sender sender;
    if (!sender.Ready() || others == nullptr)
        return FALSE;
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    // Here word 4 is the own chair rather than the offer's chair. The tile still comes from the
    // kong offer, the three other tiles come from the caller, and the kind is kGangCallAdded.
    PutClaimWords(body, sender.app->GetChairNo(), m_ClaimOffers[kClaimKong].tile, others[0], others[1], others[2],
                  kGangCallAdded);
    int words[CMJGameRequest::kGangCallReplyWords] = {};
    if (!sender.session->SendGangCall(sender.errorText, body, words))
        return FALSE;
    CopyReply(words, reply);
    return TRUE;
}

DWORD CMJGame::RequestExposedKong(int* copy, int* reply) {
    Sender sender;
    if (!sender.Ready())
        return 0;
    const ClaimOffer& offer = m_ClaimOffers[kClaimKong];
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    PutClaimWords(body, offer.chair, offer.tile, offer.options[0], offer.options[1], offer.options[2], 0);
    CopyBody(body, copy);
    int words[CMJGameRequest::kTileReplyWords] = {};
    DWORD code = 0;
    // The reply is copied only when SendGangChoice succeeds, but code is returned in every case. A
    // caller therefore judges the outcome by code and not by reply.
    if (sender.session->SendGangChoice(sender.errorText, GR_EXPOSED_KONG, body, code, words))
        CopyReply(words, reply);
    return code;
}

BOOL CMJGame::RequestConcealedKong(int tile, int* copy, int* reply) {
    Sender sender;
    if (!sender.Ready())
        return FALSE;
    // The entries start at -1, so any face GetOtherFaceTiles does not fill is sent as -1.
    int others[3] = {-1, -1, -1};
    GetOtherFaceTiles(tile, others);
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    PutClaimWords(body, sender.app->GetChairNo(), tile, others[0], others[1], others[2], 0);
    CopyBody(body, copy);
    int words[CMJGameRequest::kTileReplyWords] = {};
    DWORD code = 0;
    // Unlike the exposed and added kongs, this request drops code and returns only whether the
    // send succeeded.
    if (!sender.session->SendGangChoice(sender.errorText, GR_CONCEALED_KONG, body, code, words))
        return FALSE;
    CopyReply(words, reply);
    return TRUE;
}

DWORD CMJGame::RequestAddedKong(const int* others, int* copy, int* reply) {
    Sender sender;
    if (!sender.Ready() || others == nullptr)
        return 0;
    BYTE body[CMJGameRequest::kClaimSize] = {};
    sender.PutOwnHead(body);
    // Same words as RequestAddedGangCall except the kind is 0, and it goes out as a GR_ADDED_KONG
    // choice.
    PutClaimWords(body, sender.app->GetChairNo(), m_ClaimOffers[kClaimKong].tile, others[0], others[1], others[2],
                  0);
    CopyBody(body, copy);
    int words[CMJGameRequest::kTileReplyWords] = {};
    DWORD code = 0;
    if (sender.session->SendGangChoice(sender.errorText, GR_ADDED_KONG, body, code, words))
        CopyReply(words, reply);
    return code;
}

// ---- Hu and pass.

DWORD CMJGame::RequestSelfDrawnHu() {
    Sender sender;
    if (!sender.Ready())
        return 0;
    BYTE body[CMJGameRequest::kHuSize] = {};
    static_assert(kHuWords == 12, "the hu body is 12 words");
    sender.PutOwnHead(body);
    // For a self-drawn hu, word 4 holds the own chair where a claim would name the offering chair.
    // Words 7-11 stay zero from the initializer.
    PutWord(body, 4, sender.app->GetChairNo());
    PutWord(body, 5, m_ClaimOffers[kClaimHu].tile);
    PutWord(body, 6, kHuSelfDrawn);
    return sender.session->SendHu(sender.errorText, body);
}

DWORD CMJGameEx::RequestHu() {
    Sender sender;
    if (!sender.Ready())
        return 0;
    const ClaimOffer& offer = m_ClaimOffers[kClaimHu];
    BYTE body[CMJGameRequest::kHuSize] = {};
    sender.PutOwnHead(body);
    PutWord(body, 4, offer.chair);
    PutWord(body, 5, offer.tile);
    // A non-zero kongKind sends the hu as kHuRobbingKong (4) and copies that kind into word 7.
    // With kongKind 0, word 6 becomes kHuOnDiscard (1) and word 7 is 0.
    PutWord(body, 6, offer.kongKind != 0 ? kHuRobbingKong : kHuOnDiscard);
    PutWord(body, 7, offer.kongKind);
    return sender.session->SendHu(sender.errorText, body);
}

BOOL CMJGame::RequestPass() {
    Sender sender;
    if (!sender.Ready())
        return FALSE;
    const ClaimOffer& offer = m_ClaimOffers[kClaimPass];
    BYTE body[CMJGameRequest::kPassSize] = {};
    // Only words 4 and 5 follow the head; words 6-9 stay zero.
    static_assert(kPassWords == 10, "the pass body is 10 words");
    sender.PutOwnHead(body);
    PutWord(body, 4, offer.chair);
    PutWord(body, 5, offer.tile);
    return sender.session->SendPass(sender.errorText, body);
}

// ---- Flower, draw and discard.

BOOL CMJGame::RequestFlower(int tile, int* reply) {
    Sender sender;
    if (!sender.Ready())
        return FALSE;
    BYTE body[CMJGameRequest::kFlowerSize] = {};
    static_assert(kFlowerWords == 11, "the flower body is 11 words");
    sender.PutOwnHead(body);
    PutWord(body, 4, tile);
    int words[CMJGameRequest::kTileReplyWords] = {};
    // The reply buffer is seeded from the caller's array, so words the sender leaves alone come
    // back unchanged. The copy back happens whether SendFlower succeeds or not.
    if (reply != nullptr)
        std::memcpy(words, reply, sizeof words);
    const BOOL done = sender.session->SendFlower(sender.errorText, body, words);
    CopyReply(words, reply); // a refusal marks word 1 as no tile
    return done;
}

BOOL CMJGame::RequestDraw(int* reply) {
    Sender sender;
    if (!sender.Ready())
        return FALSE;
    BYTE body[CMJGameRequest::kDrawSize] = {};
    static_assert(kDrawWords == 24, "the draw body is 24 words");
    sender.PutOwnHead(body);
    // Word 4 is 0, and words 5-7 repeat the table, the own chair and the user id after the head.
    // Words 8-23 stay zero.
    sender.PutTableWords(body, 0);
    int words[CMJGameRequest::kTileReplyWords] = {};
    // As with the flower, the caller's reply seeds the buffer and is overwritten after the send
    // whatever its result.
    if (reply != nullptr)
        std::memcpy(words, reply, sizeof words);
    const BOOL done = sender.session->SendDraw(sender.errorText, body, words);
    CopyReply(words, reply);
    return done;
}

// The chair that plays after the own one and its user id.
static bool NextChair(CGameApp* app, int chairCount, int& chair, int& userId) {
    // A chair count of zero or less fails here, so the modulo below never divides by zero.
    if (chairCount <= 0)
        return false;
    // The count wraps: with 4 chairs and own chair 3, (3 + 1) % 4 gives chair 0.
    chair = (app->GetChairNo() + 1) % chairCount;
    const UserRecord* record = app->GetSeatRecord(chair);
    // A seat without a record gives user id 0 instead of failing.
    userId = record != nullptr ? record->userId : 0;
    return true;
}

BOOL CMJGame::RequestDrawForNext() {
    Sender sender;
    int chair = 0;
    int userId = 0;
    // The || short-circuits, so NextChair runs only after Ready() has confirmed app is set.
    if (!sender.Ready() || !NextChair(sender.app, m_seatModel.m_nChairCount, chair, userId))
        return FALSE;
    BYTE body[CMJGameRequest::kDrawSize] = {};
    // The head names the next chair and its user, while PutTableWords still writes the own chair
    // and user id into words 6-7. The body therefore carries both.
    sender.PutHead(body, chair, userId);
    sender.PutTableWords(body, 0);
    return sender.session->SendDrawAuto(sender.errorText, body);
}

namespace {

// A discard block: the head given, words 4-7, the machine identifier and
// the tile words empty.
void PutDiscardBlock(const Sender& sender, BYTE* block, int word4) {
    sender.PutTableWords(block, word4);
    char id[MACHINE_ID_SIZE] = {};
    GetMachineId(id);
    // Whatever GetMachineId wrote, the last byte is forced to a terminator. All MACHINE_ID_SIZE
    // bytes are then copied starting at byte 32, which is word 8.
    id[MACHINE_ID_SIZE - 1] = '\0';
    std::memcpy(block + kDiscardMachineIdAt, id, MACHINE_ID_SIZE);
    // Every tile word from kDiscardTileWord to the end of the block is set to -1. The count word
    // sits just before the first tile word, so this loop never touches it and the count is set to
    // 0 separately.
    for (int word = kDiscardTileWord; word < kDiscardBlockWords; ++word)
        PutWord(block, word, -1);
    PutWord(block, CMJGameRequest::kDiscardCountWord, 0);
}

} // namespace

DWORD CMJGame::RequestDiscard(int tile) {
    Sender sender;
    // Unlike the other DWORD requests, which give 0, not ready returns GS_NOT_SENT here.
    if (!sender.Ready())
        return GS_NOT_SENT;
    BYTE block[CMJGameRequest::kDiscardBlockSize] = {};
    sender.PutOwnHead(block);
    PutDiscardBlock(sender, block, 0);
    // Own discard: the mark is 1, the count is 1 and the tile goes in the first tile word. For
    // tile 23, the count is 1, the first tile word is 23 and the rest stay -1. Word 4 here is 0.
    PutWord(block, kDiscardOwnWord, 1);
    PutWord(block, CMJGameRequest::kDiscardCountWord, 1);
    PutWord(block, kDiscardTileWord, tile);
    return sender.session->SendDiscardChecked(sender.errorText, block);
}

BOOL CMJGame::RequestDiscardForNext() {
    Sender sender;
    int chair = 0;
    int userId = 0;
    if (!sender.Ready() || !NextChair(sender.app, m_seatModel.m_nChairCount, chair, userId))
        return FALSE;
    BYTE block[CMJGameRequest::kDiscardBlockSize] = {};
    sender.PutHead(block, chair, userId);
    // For the next chair, word 4 is 1, the own-discard mark stays 0, the count stays 0 and every
    // tile word is -1.
    PutDiscardBlock(sender, block, 1);
    return sender.session->SendDiscardAuto(sender.errorText, block);
}
