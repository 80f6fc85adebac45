#pragma once
// The product's game information: keeps the table state area (the start
// record's words and the table state of the enter-game and resynchronisation
// replies, laid out as table/TableState.h says), the last result record, and
// writes the chat texts about a hand's start and result.

#include "table/MJGameInfo.h"
#include "table/TableState.h"

class CMJGameInfoEx : public CMJGameInfo {
public:
    static constexpr int kResultEntries = 4;
    // Exit requests a player may make during one game.
    static constexpr int kMaxExitRequests = 2;

    CMJGameInfoEx() = default;
    ~CMJGameInfoEx() override = default;

    BOOL StoreStartRecord(const BYTE* payload, int length) override;
    BOOL StoreResultRecord(const BYTE* payload, int length) override;
    BYTE* GetStartRecord() override;
    BYTE* GetSpareBlock() override;
    BYTE* GetResultRecord() override;
    int GetDealtTiles(int* tiles) override;
    int GetFinalHand(int chair, int* tiles) override;
    int GetChairStartValue(int chair) override;
    std::string GetStakeLabel() override;
    std::string GetGangLabel() override;
    std::string GetSummaryTextA() override;
    std::string GetRoundSummaryText() override;
    std::string GetSummaryTextB() override;

    // The state area: the application's game-data buffer.
    BYTE* GetStateArea() { return m_stateArea; }
    // A chair's entry of the last result record (43 words); null for a chair
    // outside 0-3.
    BYTE* GetResultEntry(int chair);
    // How many chair entries the last result record brought (0-4).
    int GetResultEntryCount() const { return m_nResultEntries; }
    // The exit requests a chair's player has made during this game, 0 to
    // kMaxExitRequests (the server's count is bounded here, with a log line
    // when it is out of that range); 0 for a chair outside 0-3.
    int GetExitRequestCount(int chair) const;
    // Counts one more exit request of the chair (nothing for a chair outside
    // 0-3).
    void AddExitRequest(int chair);

protected:
    BYTE m_stateArea[tablestate::kStateAreaSize] = {};
    BYTE m_resultHead[tablestate::kResultHeadBytes] = {};
    BYTE m_resultEntries[kResultEntries * tablestate::kResultEntryBytes] = {};
    int m_nResultEntries = 0;

private:
    // Copies up to 32 tile words into tiles; answers how many precede the
    // first -1.
    static int CopyTileList(const BYTE* words, int* tiles);
};
