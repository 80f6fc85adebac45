#pragma once
// Image lists: images of one size, each with a mask when the list was made
// with ILC_MASK, added from bitmaps (a wide bitmap adds several), from
// bitmaps with a mask colour, or from icons, and drawn or turned into icons.

#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class ImageList : public GdiObject {
public:
    struct Image {
        Surface color;
        Surface mask; // white = transparent; empty without ILC_MASK
        bool alpha = false;
    };

    // Lists grow as images come; the initial and grow counts of Win32 are not needed.
    ImageList(int width, int height, UINT flags)
        : GdiObject(ObjectKind::ImageList), m_width(width), m_height(height), m_flags(flags) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Masked() const { return (m_flags & ILC_MASK) != 0; }
    std::vector<Image>& Images() { return m_images; }
    COLORREF BkColor() const { return m_bkColor; }
    void SetBkColor(COLORREF color) { m_bkColor = color; }

private:
    int m_width;
    int m_height;
    UINT m_flags;
    COLORREF m_bkColor = CLR_NONE;
    std::vector<Image> m_images;
};

} // namespace platform::gdi

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Answers the index of the first image added, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// index -1 adds the icon; otherwise it replaces that image.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
inline BOOL ImageList_RemoveAll(HIMAGELIST list) {
    return ImageList_Remove(list, -1);
}
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// width/height 0: the image's own size; background CLR_NONE or CLR_DEFAULT;
// foreground: the blend colour (CLR_DEFAULT: the highlight colour).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height,
                      COLORREF background, COLORREF foreground, UINT style);
