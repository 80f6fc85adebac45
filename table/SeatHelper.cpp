#include "table/SeatHelper.h"

#include "client/GameApp.h"
#include "client/GamePanes.h"

namespace {

// Modulo 4 into 0-3, negative sums included.
int Mod4(int value) {
    return ((value % 4) + 4) % 4;
}

// The own chair, asked of the application at every call; 0 without one.
int OwnChair() {
    CGameApp* app = CGameApp::GetApp();
    return app ? app->GetChairNo() : 0;
}

// The table view's client rectangle; empty without a table view.
CRect TableViewRect() {
    CRect rect;
    CWnd* view = GetTableViewWnd();
    if (view && view->m_hWnd)
        view->GetClientRect(&rect);
    return rect;
}

} // namespace

void CSeatHelper::GetNeighbourChairs(int chair, int* a, int* b) {
    // Indexed by chair: the two chairs beside it.
    static constexpr int kFour[4][2] = {{1, 3}, {0, 2}, {1, 3}, {0, 2}};
    static constexpr int kThree[4][2] = {{2, 3}, {0, 2}, {0, 3}, {0, 2}};
    if (m_nChairCount != 3 && m_nChairCount != 4) {
        *a = -1;
        *b = -1;
        return;
    }
    if (chair < 0 || chair > 3)
        return;
    const auto& pair = m_nChairCount == 4 ? kFour[chair] : kThree[chair];
    *a = pair[0];
    *b = pair[1];
}

void CSeatHelper::GetOtherRelativeSeats(int seat, int* a, int* b) {
    static constexpr int kOthers[3][2] = {{2, 1}, {0, 2}, {0, 1}};
    if (seat < 0 || seat > 2)
        return;
    *a = kOthers[seat][0];
    *b = kOthers[seat][1];
    if (m_nChairCount == 3 && *a == 1) {
        *a = *b;
        *b = 1;
    }
}

int CSeatHelper::GetChairOfRelativeSeat(int seat) {
    const int own = OwnChair();
    switch (seat) {
    case 3:
        return own;
    case 0:
        return GetNextChair(own);
    case 1:
        return GetOppositeChair(own);
    case 2:
        return GetPrevChair(own);
    default:
        return -1;
    }
}

// Play passes to the chair numbered one below; with 3 chairs chair 1 is empty
// and skipped.
int CSeatHelper::GetNextTurnChair(int chair) {
    int next = Mod4(chair + 3);
    if (m_nChairCount == 3 && next == 1)
        next = Mod4(next + 3);
    return next;
}

int CSeatHelper::GetPrevTurnChair(int chair) {
    int prev = Mod4(chair + 1);
    if (m_nChairCount == 3 && prev == 1)
        prev = Mod4(prev + 1);
    return prev;
}

int CSeatHelper::GetOppositeChair(int chair) {
    return Mod4(chair + 2);
}

int CSeatHelper::GetRelativeSeat(int chair) {
    const int own = OwnChair();
    if (chair == own)
        return 3;
    if (chair == GetNextChair(own))
        return 0;
    if (chair == GetPrevChair(own))
        return 2;
    if (chair == GetOppositeChair(own))
        return 1;
    return -1;
}

// A chair count below 1 has no chairs: -1 rather than a division by zero.
int CSeatHelper::GetPrevChair(int chair) {
    if (m_nChairCount < 1)
        return -1;
    return (chair + m_nChairCount - 1) % m_nChairCount;
}

int CSeatHelper::GetNextChair(int chair) {
    if (m_nChairCount < 1)
        return -1;
    return (chair + 1) % m_nChairCount;
}

int CSeatHelper::GetTableViewWidth() {
    return TableViewRect().Width();
}

int CSeatHelper::GetTableViewHeight() {
    return TableViewRect().Height();
}

void CSeatHelper::PlaySoundRes(UINT id, DWORD flags) {
    if (CGameApp* app = CGameApp::GetApp())
        app->PlaySoundRes(id, flags);
}
