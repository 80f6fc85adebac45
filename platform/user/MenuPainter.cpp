/*
 * Measures and paints popup menus for the items their owners do not draw. The constructor builds
 * the menu font, a bold copy for the default item and a memory DC used only for measuring, all
 * from the system's non-client metrics; the destructor frees them. Layout sizes each item by its
 * kind, then stacks the rows inside the border at one shared width, and DrawItem paints one of
 * those rows. Text is split at its first tab into a left label and a right-aligned part, and both
 * Layout and DrawLabel use the same split and format, so measured and drawn widths agree.
 */
#include "platform/user/MenuPainter.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/SystemParameters.h"

namespace platform::user {

namespace {

constexpr UINT kLabelFormat = DT_SINGLELINE | DT_VCENTER;

// A GBK lead byte: a character starting with it takes two bytes, so its second byte is skipped
// when scanning.
bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// The text area of an item: between the check column and the arrow column.
RECT LabelRect(const RECT& item) {
    return RECT{item.left + MenuPainter::kCheckColumn, item.top, item.right - MenuPainter::kArrowColumn,
                item.bottom};
}

void FillColor(HDC dc, const RECT& rect, COLORREF color) {
    FillSolidRect(dc, &rect, color);
}

} // namespace

MenuPainter::MenuPainter() {
    NONCLIENTMETRICS metrics;
    LOGFONT logFont;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        logFont = metrics.lfMenuFont;
    // The bold copy differs only in weight, so a default item keeps the same height as the others.
    m_font = CreateFontIndirect(&logFont);
    logFont.lfWeight = FW_BOLD;
    m_boldFont = CreateFontIndirect(&logFont);
    m_measureDc = CreateCompatibleDC(nullptr);
    SelectObject(m_measureDc, m_font);
    TEXTMETRIC text;
    if (GetTextMetrics(m_measureDc, &text)) {
        // The row is at least the system menu height and leaves 3 pixels above and below the text;
        // if the metrics cannot be read, the default of 19 and an average width of 0 stay.
        m_textHeight = std::max<int>(GetSystemMetrics(SM_CYMENU), text.tmHeight + 6);
        m_averageCharWidth = text.tmAveCharWidth;
    }
}

MenuPainter::~MenuPainter() {
    DeleteDC(m_measureDc);
    DeleteObject(m_font);
    DeleteObject(m_boldFont);
}

std::string MenuPainter::LeftPart(const std::string& text) {
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

std::string MenuPainter::RightPart(const std::string& text) {
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char MenuPainter::FoldKey(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char MenuPainter::AccessKey(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c)) {
            ++i; // the second byte of a Chinese character is never a prefix
            continue;
        }
        // A lone '&' at the very end names no key.
        if (c != '&' || i + 1 >= text.size())
            continue;
        // "&&" is a literal ampersand, so the scan moves past both bytes: "A&&B&c" yields 'c'.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // An '&' before a Chinese character gives no key at all, since a key is a single byte.
        if (IsLeadByte(static_cast<unsigned char>(text[i + 1])))
            return 0;
        return FoldKey(text[i + 1]);
    }
    return 0;
}

int MenuPainter::TextWidth(const std::string& text, bool bold) const {
    if (text.empty())
        return 0;
    // The font is chosen on every call because bold and normal measurements alternate on the one
    // measuring DC.
    SelectObject(m_measureDc, bold ? m_boldFont : m_font);
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT only measures, and it uses the same single-line format as drawing.
    DrawText(m_measureDc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | kLabelFormat);
    return rect.right - rect.left;
}

SIZE MenuPainter::BitmapSize(HBITMAP bitmap) {
    BITMAP info;
    // A short answer from GetObject means the handle is not a bitmap, so it counts as empty.
    if (!bitmap || GetObject(bitmap, sizeof(info), &info) != sizeof(info))
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

SIZE MenuPainter::Layout(const std::vector<MenuItemRecord>& items, const std::vector<SIZE>& ownerSizes,
                         std::vector<RECT>* rects) const {
    // Text items line their right-aligned parts up: the widest text, a gap,
    // the widest right part.
    int leftWidth = 0;
    int rightWidth = 0;
    int width = 0;
    std::vector<int> heights(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemRecord& item = items[i];
        if (item.IsOwnerDraw()) {
            // Owner sizes are matched by index; an item with no entry measures 0 x 0.
            const SIZE size = i < ownerSizes.size() ? ownerSizes[i] : SIZE{0, 0};
            // Owners that draw their text up to the measured width rely on
            // the room Windows adds behind it.
            width = std::max<int>(width, size.cx + 2 * m_averageCharWidth);
            heights[i] = size.cy;
        } else if (item.IsSeparator()) {
            heights[i] = kSeparatorHeight;
        } else if (item.IsBitmap()) {
            const SIZE size = BitmapSize(item.bitmap);
            width = std::max<int>(width, kCheckColumn + size.cx + kArrowColumn);
            heights[i] = std::max<int>(m_textHeight, size.cy + 2);
        } else {
            leftWidth = std::max(leftWidth, TextWidth(LeftPart(item.text), item.IsDefault()));
            rightWidth = std::max(rightWidth, TextWidth(RightPart(item.text), item.IsDefault()));
            heights[i] = m_textHeight;
        }
    }
    // Example: a widest label of 60 and a widest right part of 40 give 18 + 60 + 16 + 40 + 16 =
    // 150, and the popup is 156 wide with its border. With no right part, the gap is left out as
    // well.
    const int textWidth = kCheckColumn + leftWidth + (rightWidth > 0 ? kTabGap + rightWidth : 0) + kArrowColumn;
    // Every row shares the widest width, capped at 0x7FFF so coordinates stay in 16 bits.
    width = std::min(std::max(width, textWidth), 0x7FFF);
    rects->clear();
    int y = kBorder;
    for (int height : heights) {
        rects->push_back(RECT{kBorder, y, kBorder + width, y + height});
        // The running y is capped in the same way; rects come out in item order, one per item.
        y = std::min(y + height, 0x7FFF);
    }
    return SIZE{width + 2 * kBorder, y + kBorder};
}

void MenuPainter::DrawFrame(HDC dc, const RECT& client) const {
    FillColor(dc, client, GetSysColor(COLOR_MENU));
    RECT edge = client;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
}

void MenuPainter::PrepareOwnerDraw(HDC dc) const {
    SelectObject(dc, m_font);
}

void MenuPainter::DrawItem(HDC dc, const RECT& rect, const MenuItemRecord& item, bool selected) const {
    // A separator is never highlighted, even when it is the selected row.
    const bool lit = selected && !item.IsSeparator();
    FillColor(dc, rect, GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item.IsSeparator()) {
        DrawSeparator(dc, rect);
        return;
    }
    const COLORREF color = GetSysColor(item.IsGrayed() ? COLOR_GRAYTEXT
                                       : lit           ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_MENUTEXT);
    if (item.IsChecked())
        DrawCheck(dc, rect, (item.type & MFT_RADIOCHECK) != 0, color);
    if (item.IsBitmap()) {
        DrawBitmap(dc, rect, item.bitmap);
    } else {
        // Grey text stands out of the menu as if embossed, except on the selection.
        if (item.IsGrayed() && !lit) {
            // The highlight copy is drawn first, one pixel down and right, so the grey text
            // painted over it looks embossed.
            RECT raised = rect;
            OffsetRect(&raised, 1, 1);
            DrawLabel(dc, raised, item, GetSysColor(COLOR_3DHILIGHT));
        }
        DrawLabel(dc, rect, item, color);
    }
    if (item.IsPopup())
        DrawArrow(dc, rect, color);
}

void MenuPainter::DrawSeparator(HDC dc, const RECT& rect) const {
    // With the 8-pixel separator height and a row from 0 to 8, the middle is 3 and the etched line
    // fills 3 to 5.
    const int middle = (rect.top + rect.bottom) / 2 - 1;
    RECT line{rect.left + 1, middle, rect.right - 1, middle + 2};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
}

void MenuPainter::DrawCheck(HDC dc, const RECT& rect, bool radio, COLORREF color) const {
    // A 7 x 7 mark centred in the check column.
    const int x = rect.left + (kCheckColumn - 7) / 2;
    const int y = (rect.top + rect.bottom) / 2 - 3;
    if (radio) {
        static const int kRows[7][2] = {{2, 5}, {1, 6}, {0, 7}, {0, 7}, {0, 7}, {1, 6}, {2, 5}};
        for (int row = 0; row < 7; ++row)
            FillColor(dc, RECT{x + kRows[row][0], y + row, x + kRows[row][1], y + row + 1}, color);
        return;
    }
    // The tick: seven strokes three pixels high, down to the third, then up.
    static const int kStarts[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int column = 0; column < 7; ++column)
        FillColor(dc, RECT{x + column, y + kStarts[column], x + column + 1, y + kStarts[column] + 3}, color);
}

void MenuPainter::DrawArrow(HDC dc, const RECT& rect, COLORREF color) const {
    // A small triangle pointing right, centred in the arrow column.
    const int x = rect.right - kArrowColumn / 2 - 2;
    const int middle = (rect.top + rect.bottom) / 2;
    for (int column = 0; column < 4; ++column)
        FillColor(dc, RECT{x + column, middle - 3 + column, x + column + 1, middle + 4 - column}, color);
}

void MenuPainter::DrawBitmap(HDC dc, const RECT& rect, HBITMAP bitmap) const {
    const SIZE size = BitmapSize(bitmap);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    // If the bitmap cannot be selected, nothing is copied. Otherwise the old object goes back
    // before the DC is deleted, so the bitmap is not left selected in it.
    if (old) {
        // The bitmap sits just after the check column and is centred vertically: (top + bottom -
        // height) / 2.
        BitBlt(dc, rect.left + kCheckColumn, (rect.top + rect.bottom - size.cy) / 2, size.cx, size.cy, source, 0, 0,
               SRCCOPY);
        SelectObject(source, old);
    }
    DeleteDC(source);
}

void MenuPainter::DrawLabel(HDC dc, const RECT& rect, const MenuItemRecord& item, COLORREF color) const {
    HGDIOBJ oldFont = SelectObject(dc, item.IsDefault() ? m_boldFont : m_font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    // Both parts share one rectangle between the columns, so the right part ends where the arrow
    // column begins.
    RECT label = LabelRect(rect);
    const std::string left = LeftPart(item.text);
    const std::string right = RightPart(item.text);
    DrawText(dc, left.c_str(), static_cast<int>(left.size()), &label, kLabelFormat | DT_LEFT);
    if (!right.empty())
        DrawText(dc, right.c_str(), static_cast<int>(right.size()), &label, kLabelFormat | DT_RIGHT);
    // Font, background mode and text colour are put back, leaving the caller's DC as it was.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

} // namespace platform::user
