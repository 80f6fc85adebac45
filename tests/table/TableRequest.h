/*
 * Answers the client's requests in the same process by calling the test server's table directly.
 * SendRequest notes each request code, hands the body to Answer, and packs the table's reply words
 * into the client's reply. Answer reads 32-bit words from the body and calls the matching table
 * operation for the own chair. Before any request is sent, a table must be attached through the
 * table field, or SendRequest returns FALSE.
 */
#pragma once
// The client's request sender against the test server's table in the same
// process; free of any test framework, so that the benchmarks play hands
// through it as the table tests do.

#include <algorithm>
#include <string>
#include <vector>

#include "net/LittleEndian.h"
#include "rules/MJTable.h"
#include "table/MJGameRequest.h"
#include "tools/testserver/GameCodes.h"
#include "tools/testserver/MJServerTable.h"
#include "tools/testserver/Payload.h"

namespace tableplay {

using mjserver::CMJServerTable;

constexpr int kOwnChair = 0;

// The request sender wired to the server's table: each request is answered
// by the table the way the server's game handlers answer it.
class TableRequest : public CMJGameRequest {
public:
    explicit TableRequest(CGameApp* app) : CMJGameRequest(nullptr, 0, 0, 0, app) {}

    // The code is logged before the table check, so codes and Count include requests sent while no
    // table was attached. The reply is reset first, so a FALSE return leaves an empty reply.
    BOOL SendRequest(std::string&, DWORD code, const BYTE* data, size_t length, GameReply& reply,
                     BOOL) override {
        reply = GameReply();
        codes.push_back(code);
        if (table == nullptr)
            return FALSE;
        const mjserver::TableReply answer = Answer(code, std::string(reinterpret_cast<const char*>(data), length));
        reply.code = answer.code;
        if (answer.code == gamecode::kReplyRefused)
            refused.push_back(code);
        // Each answer word becomes four little-endian bytes: three words give a 12-byte
        // reply.data.
        reply.data.resize(4 * answer.words.size());
        for (size_t i = 0; i < answer.words.size(); ++i)
            WriteLe32(reply.data.data() + 4 * i, static_cast<DWORD>(answer.words[i]));
        return TRUE;
    }
    BOOL SendStartNotice() override { return TRUE; }
    BOOL IsConnected() const override { return TRUE; }

    int Count(DWORD code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }

    CMJServerTable* table = nullptr;
    std::vector<DWORD> codes;
    // The requests the table refused.
    std::vector<DWORD> refused;

private:
    mjserver::TableReply Answer(DWORD code, const std::string& body) {
        using namespace gamecode;
        // word(n) reads the n-th 32-bit word of the body, at byte 4 * n.
        auto word = [&body](int n) { return payload::Word(body, 4 * static_cast<size_t>(n)); };
        // The claimed tiles are words 6 to 8 of the body. Peng and chi use only two of them, so
        // they set the third to -1 before the claim.
        int32_t tiles[3] = {word(6), word(7), word(8)};
        mjserver::TableReply answer;
        answer.code = kReplyDone;
        switch (code) {
        case kReqDraw:
            return table->Draw(kOwnChair);
        case kReqDiscard:
            // The discarded tile is read at byte 104, that is word 26, not through word().
            return table->Discard(kOwnChair, payload::Word(body, 104));
        case kReqPass:
            return table->Pass(kOwnChair);
        case kReqPengCall:
        case kReqPengMeld:
            tiles[2] = -1;
            // Call and meld requests both go to ClaimDiscard, and only the last argument tells
            // them apart: true for the call, false for the meld.
            return table->ClaimDiscard(kOwnChair, CMJServerTable::kPeng, tiles, code == kReqPengCall);
        case kReqChiCall:
        case kReqChiMeld:
            tiles[2] = -1;
            return table->ClaimDiscard(kOwnChair, CMJServerTable::kChi, tiles, code == kReqChiCall);
        case kReqGangCall:
            // A gang call whose word 9 is 2 goes to the added-kong call with the tile of word 5.
            // Any other gang call is a call on the discard.
            if (word(9) == 2)
                return table->AddedKongCall(kOwnChair, word(5));
            return table->ClaimDiscard(kOwnChair, CMJServerTable::kKong, tiles, true);
        case kReqExposedKong:
            return table->ClaimDiscard(kOwnChair, CMJServerTable::kKong, tiles, false);
        case kReqConcealedKong:
            return table->ConcealedKong(kOwnChair, word(5));
        case kReqAddedKong:
            return table->AddedKong(kOwnChair, word(5));
        case kReqFlower:
            return table->Flower(kOwnChair, word(4));
        case kReqHu: {
            // Word 6 picks the way of winning: 2 is self-drawn, 4 is robbing, and any other value
            // is the discard.
            const int how = word(6);
            return table->Hu(kOwnChair, how == 2   ? mj::kHowSelfDrawn
                                        : how == 4 ? mj::kHowRobbing
                                                   : mj::kHowDiscard);
        }
        case kReqTimeoutReport:
            table->TimeoutReport(kOwnChair);
            // Whatever the table does with the report, the reply is the default done answer.
            return answer;
        default: // presence and the rest: accepted
            return answer;
        }
    }
};

} // namespace tableplay
