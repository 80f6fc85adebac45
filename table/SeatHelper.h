#pragma once
// The table's geometry numbers and the conversions between chairs (the
// server's seat numbers 0-3) and relative seats (screen places: 3 own at the
// bottom, 0 the chair after the own one, 1 opposite, 2 the chair before).

#include "platform/base/Types.h"

class CSeatHelper {
public:
    CSeatHelper() = default;
    virtual ~CSeatHelper() = default;

    virtual void GetNeighbourChairs(int chair, int* a, int* b);
    virtual void GetOtherRelativeSeats(int seat, int* a, int* b);
    virtual int GetChairOfRelativeSeat(int seat);
    virtual int GetNextTurnChair(int chair);
    virtual int GetPrevTurnChair(int chair);
    virtual int GetOppositeChair(int chair);
    virtual int GetRelativeSeat(int chair);
    virtual int GetPrevChair(int chair);
    virtual int GetNextChair(int chair);
    virtual int GetTableViewWidth();
    virtual int GetTableViewHeight();
    virtual void PlaySoundRes(UINT id, DWORD flags);

    int m_nChairCount = 4;  // chairs at the table (3 or 4)
    int m_nSecondCount = 4; // wall sides, in the game object's copy
    int m_nModeWord = 1;    // 2 doubles the operate pane on a small screen
    int m_nViewMode = 0;    // the table view variant (2 in this client)
};
