#pragma once
// How a popup menu looks: the menu font, the size and place of each item and
// the drawing of the frame and of the items that are not owner-drawn (text
// with its right-aligned part after a tab, bitmaps, separators, check marks,
// grey items, the default item in bold, the arrow of a submenu). Internal to
// platform/user.

#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/MenuStore.h"

namespace platform::user {

class MenuPainter {
public:
    // The popup's frame: a raised edge and a pixel of menu colour.
    static constexpr int kBorder = 3;
    // The check-mark column left of the text and the arrow column right of it.
    static constexpr int kCheckColumn = 18;
    static constexpr int kArrowColumn = 16;
    // Between the widest text and the widest right-aligned part.
    static constexpr int kTabGap = 16;
    static constexpr int kSeparatorHeight = 8;

    MenuPainter();
    ~MenuPainter();
    MenuPainter(const MenuPainter&) = delete;
    MenuPainter& operator=(const MenuPainter&) = delete;

    int TextItemHeight() const { return m_textHeight; }
    // The item rectangles in the popup's client coordinates and the popup's
    // size; ownerSizes holds what the owner measured for owner-drawn items.
    SIZE Layout(const std::vector<MenuItemRecord>& items, const std::vector<SIZE>& ownerSizes,
                std::vector<RECT>* rects) const;
    void DrawFrame(HDC dc, const RECT& client) const;
    void DrawItem(HDC dc, const RECT& rect, const MenuItemRecord& item, bool selected) const;
    // The menu font, as the owner of an owner-drawn item finds it selected.
    void PrepareOwnerDraw(HDC dc) const;

    // The access key of a text ("&x", folded to lower case), 0 for none.
    static char AccessKey(const std::string& text);
    static char FoldKey(char c);

private:
    // The text before the first tab, and after it.
    static std::string LeftPart(const std::string& text);
    static std::string RightPart(const std::string& text);
    int TextWidth(const std::string& text, bool bold) const;
    static SIZE BitmapSize(HBITMAP bitmap);
    void DrawSeparator(HDC dc, const RECT& rect) const;
    void DrawCheck(HDC dc, const RECT& rect, bool radio, COLORREF color) const;
    void DrawArrow(HDC dc, const RECT& rect, COLORREF color) const;
    void DrawBitmap(HDC dc, const RECT& rect, HBITMAP bitmap) const;
    void DrawLabel(HDC dc, const RECT& rect, const MenuItemRecord& item, COLORREF color) const;

    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    HDC m_measureDc = nullptr;
    int m_textHeight = 19;
    // The menu font's average character width: an owner-drawn item is
    // twice that wider than its owner measured it, as on Windows.
    int m_averageCharWidth = 0;
};

} // namespace platform::user
