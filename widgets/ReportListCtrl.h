#pragma once
// CReportListCtrl, the report list of the client's tables of players and
// results: its columns come from one text of "title|width|alignment|"
// triples, its header is a CSortHeaderCtrl, and it finds columns by title
// and rows by their item data.

#include <string>

#include "platform/classlib.h"
#include "widgets/SortHeaderCtrl.h"

class CReportListCtrl : public CListCtrl {
public:
    // Columns that can be marked fixed (their divider cannot be dragged).
    static constexpr int kMaxFixedColumns = 256;
    // Fields that a column spec may have (three per column).
    static constexpr int kMaxSpecFields = 1024;

    CReportListCtrl() = default;

    // Keeps a copy of the column spec, e.g. "用户名|140|0|银子|80|0|":
    // title, width in pixels, alignment (0 left, 1 right, 2 centre) per column.
    void SetColumnSpec(LPCSTR lpszSpec);
    LPCSTR GetColumnSpec() const { return m_strColumnSpec.c_str(); }
    // Replaces every column by the columns of the column spec.
    void ApplyColumnSpec();
    // Inserts count / 3 columns from the fields, three per column.
    void InsertSpecColumns(int nFields, char** fields);
    // Deletes every column.
    void DeleteAllColumns();
    // The first column of the column spec with the title (case ignored),
    // -1 when none has it; the columns need not have been applied yet.
    int FindColumn(LPCSTR lpszTitle) const;
    // The first row whose item data is the value, -1 when none.
    int FindItemByData(DWORD_PTR dwData) const;
    // Deselects every row; answers the number of rows.
    int ClearSelection();
    // ORs the bits into the list's extended style.
    void AddExtendedStyle(DWORD dwBits);
    // Whether the column's divider cannot be dragged; a column beyond the
    // flags kept is never fixed.
    BOOL IsColumnFixed(int nColumn) const;
    // Marks a column fixed or resizable; a column beyond the flags kept is
    // refused (FALSE).
    BOOL SetColumnFixed(int nColumn, BOOL bFixed);

    CSortHeaderCtrl& GetSortHeader() { return m_wndHeader; }

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    CSortHeaderCtrl m_wndHeader;
    std::string m_strColumnSpec;
    int m_fixedColumns[kMaxFixedColumns] = {};
};
