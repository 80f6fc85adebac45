#include "widgets/ReportListCtrl.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "net/VxlUtil.h"

namespace {

// Fields of a column spec that make one column.
constexpr int kFieldsPerColumn = 3;

// Equal texts when ASCII letters are compared without case; the second byte
// of a double-byte GBK character is compared as it is (it may lie in the
// ASCII letter range and must not be folded).
bool SameTextNoCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *y) {
        if (*x >= 0x81 && x[1] && y[0] == x[0]) {
            // A lead byte: both characters must match byte for byte.
            if (x[1] != y[1])
                return false;
            x += 2;
            y += 2;
            continue;
        }
        if (*x >= 0x81 || *y >= 0x81) {
            if (*x != *y)
                return false;
        } else if (std::tolower(*x) != std::tolower(*y)) {
            return false;
        }
        ++x;
        ++y;
    }
    return *x == *y;
}

// A splittable copy of the column spec; SplitFields cuts it in place.
std::vector<char> SpecCopy(const std::string& spec) {
    return std::vector<char>(spec.c_str(), spec.c_str() + spec.size() + 1);
}

} // namespace

void CReportListCtrl::SetColumnSpec(LPCSTR lpszSpec) {
    m_strColumnSpec = lpszSpec ? lpszSpec : "";
}

void CReportListCtrl::ApplyColumnSpec() {
    DeleteAllColumns();
    std::vector<char> text = SpecCopy(m_strColumnSpec);
    std::vector<char*> fields(kMaxSpecFields);
    const int count = SplitFields(text.data(), fields.data(), kMaxSpecFields, nullptr);
    InsertSpecColumns(count, fields.data());
}

void CReportListCtrl::InsertSpecColumns(int nFields, char** fields) {
    if (!fields)
        return;
    const int columns = nFields / kFieldsPerColumn;
    for (int i = 0; i < columns; ++i) {
        char** field = fields + i * kFieldsPerColumn;
        LVCOLUMN column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = field[0];
        column.cx = std::atoi(field[1]);
        column.fmt = std::atoi(field[2]);
        column.iSubItem = i;
        InsertColumn(i, &column);
    }
}

void CReportListCtrl::DeleteAllColumns() {
    CHeaderCtrl* header = GetHeaderCtrl();
    const int count = header ? header->GetItemCount() : 0;
    for (int i = 0; i < count; ++i)
        DeleteColumn(0);
}

int CReportListCtrl::FindColumn(LPCSTR lpszTitle) const {
    if (!lpszTitle)
        return -1;
    std::vector<char> text = SpecCopy(m_strColumnSpec);
    std::vector<char*> fields(kMaxSpecFields);
    const int count = SplitFields(text.data(), fields.data(), kMaxSpecFields, nullptr);
    const int columns = count / kFieldsPerColumn;
    for (int i = 0; i < columns; ++i)
        if (SameTextNoCase(fields[static_cast<size_t>(i * kFieldsPerColumn)], lpszTitle))
            return i;
    return -1;
}

int CReportListCtrl::FindItemByData(DWORD_PTR dwData) const {
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        if (GetItemData(i) == dwData)
            return i;
    return -1;
}

int CReportListCtrl::ClearSelection() {
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        SetItemState(i, 0, LVIS_SELECTED);
    return count;
}

void CReportListCtrl::AddExtendedStyle(DWORD dwBits) {
    SetExtendedStyle(GetExtendedStyle() | dwBits);
}

BOOL CReportListCtrl::IsColumnFixed(int nColumn) const {
    // The header names any column it has, and a column spec may describe
    // more columns than there are flags.
    if (nColumn < 0 || nColumn >= kMaxFixedColumns)
        return FALSE;
    return m_fixedColumns[nColumn] == 1;
}

BOOL CReportListCtrl::SetColumnFixed(int nColumn, BOOL bFixed) {
    if (nColumn < 0 || nColumn >= kMaxFixedColumns)
        return FALSE;
    m_fixedColumns[nColumn] = bFixed ? 1 : 0;
    return TRUE;
}

void CReportListCtrl::PreSubclassWindow() {
    // The list's header is its child with id 0.
    m_wndHeader.SubclassDlgItem(0, this);
    CListCtrl::PreSubclassWindow();
}

BOOL CReportListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* note = reinterpret_cast<const NMHEADER*>(lParam);
    if (note && (note->hdr.code == HDN_BEGINTRACKA || note->hdr.code == HDN_BEGINTRACKW) &&
        IsColumnFixed(note->iItem)) {
        // A fixed column's divider cannot be dragged.
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

int CReportListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}
