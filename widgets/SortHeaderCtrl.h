#pragma once
// CSortHeaderCtrl, the header of a report list: its owner-drawn titles end
// with an ellipsis when the column is too narrow, and the sort column shows a
// small triangle pointing up (ascending) or down (descending).

#include "platform/classlib.h"

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    CSortHeaderCtrl() = default;

    // Makes a column the sort column (-1: none). The column's title becomes
    // owner-drawn so that it gets its arrow; the previous sort column goes
    // back to the header's own drawing. Call it once the columns exist: a
    // column inserted again later is drawn by the header until set again.
    void SetSortColumn(int column, BOOL ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bSortAscending; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    int m_nSortColumn = -1;
    BOOL m_bSortAscending = TRUE;

private:
    // Turns the owner-draw bit of one title on or off.
    void SetOwnerDrawn(int column, bool ownerDrawn);
};
