#pragma once
// Icons: a colour image with an AND mask (white = transparent) or a real
// alpha channel, drawn with DrawIcon, DrawIconEx and DrawState (which also
// draws bitmaps and text, embossed when disabled).

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class Icon : public GdiObject {
public:
    // color and mask have the same size; mask pixels are 0 (opaque) or white.
    Icon(Surface color, Surface mask, bool alpha, bool isIcon, POINT hotspot);

    int Width() const { return m_color.Width(); }
    int Height() const { return m_color.Height(); }
    const Surface& Color() const { return m_color; }
    const Surface& Mask() const { return m_mask; }
    bool HasAlpha() const { return m_alpha; }
    bool IsIcon() const { return m_isIcon; }
    POINT Hotspot() const { return m_hotspot; }

    // Draws at (x, y) on the surface, stretched to width x height; flags DI_*.
    void Draw(const struct Canvas& canvas, int x, int y, int width, int height, UINT flags) const;

private:
    Surface m_color;
    Surface m_mask;
    bool m_alpha;
    bool m_isIcon;
    POINT m_hotspot;
};

std::shared_ptr<Icon> FindIcon(HICON icon);
HICON AddIcon(std::shared_ptr<Icon> icon);
// An icon from 32-bit pixels with straight alpha (alpha 0 is transparent).
std::shared_ptr<Icon> IconFromPixels(const Surface& pixels, bool isIcon, POINT hotspot);

} // namespace platform::gdi

HICON CreateIconIndirect(const ICONINFO* info);
// Copies of the icon's bitmaps; the caller deletes them.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree,
                UINT flags);
// DST_ICON (data: the icon), DST_BITMAP (the bitmap), DST_TEXT and
// DST_PREFIXTEXT (the GBK text, wData its length or 0) and DST_COMPLEX (the
// callback, normal state only); DSS_NORMAL, DSS_DISABLED (embossed in the 3D
// highlight and shadow colours), DSS_MONO (in the brush's colour), DSS_UNION.
BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC callback, LPARAM data, WPARAM wData, int x, int y, int cx,
               int cy, UINT flags);
