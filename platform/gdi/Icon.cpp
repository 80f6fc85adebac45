/*
 * Keeps an icon or cursor as a colour surface and a mask surface, with an alpha flag and a
 * hotspot. It registers icons in the process-wide handle table and implements the Win32-shaped
 * calls that create, copy, query, destroy and draw them. Icon::Draw scales nearest-neighbour into
 * a canvas, one clip rectangle at a time. It either alpha blends or applies the AND mask and then
 * the XOR image. DrawState draws an icon, bitmap or text normally; for the disabled, mono and
 * union looks it renders the image black on white in a memory DC and repaints that silhouette.
 */
#include "platform/gdi/Icon.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"

namespace platform::gdi {

Icon::Icon(Surface color, Surface mask, bool alpha, bool isIcon, POINT hotspot)
    : GdiObject(ObjectKind::Icon), m_color(std::move(color)), m_mask(std::move(mask)), m_alpha(alpha),
      m_isIcon(isIcon), m_hotspot(hotspot) {}

void Icon::Draw(const Canvas& canvas, int x, int y, int width, int height, UINT flags) const {
    if (!canvas.surface || width <= 0 || height <= 0 || m_color.IsEmpty())
        return;
    RECT area;
    SetRect(&area, x, y, x + width, y + height);
    bool useMask = (flags & DI_MASK) != 0;
    bool useImage = (flags & DI_IMAGE) != 0;
    // Blending applies only to icons marked with alpha and drawn with both DI_MASK and DI_IMAGE;
    // every other combination takes the mask method.
    bool blend = m_alpha && useMask && useImage;
    for (const RECT& clip : *canvas.clip) {
        RECT r;
        if (!ClipTo(area, clip, r))
            continue;
        for (int ty = r.top; ty < r.bottom; ++ty) {
            // Nearest-neighbour: a 32-row icon drawn 64 rows high maps offset 63 to source row 63
            // * 32 / 64 = 31; the product is taken in 64 bits so large sizes cannot overflow.
            int sy = static_cast<int>(static_cast<int64_t>(ty - y) * Height() / height);
            uint32_t* row = canvas.surface->Row(ty);
            const uint32_t* color = m_color.Row(sy);
            const uint32_t* mask = m_mask.Row(sy);
            for (int tx = r.left; tx < r.right; ++tx) {
                int sx = static_cast<int>(static_cast<int64_t>(tx - x) * Width() / width);
                uint32_t c = color[sx];
                uint32_t d = row[tx];
                if (blend) {
                    uint32_t a = c >> 24;
                    // Fully transparent pixels leave the destination alone; otherwise blue 255 at
                    // alpha 128 over blue 0 gives (255 * 128 + 127) / 255 = 128, and the result's
                    // top byte is 0.
                    if (a == 0)
                        continue;
                    uint32_t inv = 255 - a;
                    uint32_t b = ((c & 0xff) * a + (d & 0xff) * inv + 127) / 255;
                    uint32_t g = (((c >> 8) & 0xff) * a + ((d >> 8) & 0xff) * inv + 127) / 255;
                    uint32_t rr = (((c >> 16) & 0xff) * a + ((d >> 16) & 0xff) * inv + 127) / 255;
                    d = b | (g << 8) | (rr << 16);
                } else {
                    // A black mask pixel clears the destination's colour bytes, a white one keeps
                    // them, and the OR keeps the destination's top byte; the image is then XORed
                    // in, or copied when no mask is used.
                    if (useMask)
                        d &= mask[sx] | 0xFF000000;
                    if (useImage)
                        d = useMask ? (d ^ (c & 0x00FFFFFF)) : (c & 0x00FFFFFF);
                }
                row[tx] = canvas.mono ? QuantizeMono(d) : d;
            }
        }
    }
}

std::shared_ptr<Icon> FindIcon(HICON icon) {
    return HandleTable::FindAs<Icon>(icon, ObjectKind::Icon);
}

HICON AddIcon(std::shared_ptr<Icon> icon) {
    // Icons without colour pixels are refused, and a refusal by the table also yields a null
    // handle.
    if (!icon || icon->Color().IsEmpty())
        return nullptr;
    return static_cast<HICON>(HandleTable::Add(std::move(icon)));
}

std::shared_ptr<Icon> IconFromPixels(const Surface& pixels, bool isIcon, POINT hotspot) {
    if (pixels.IsEmpty())
        return nullptr;
    Surface color(pixels.Width(), pixels.Height());
    Surface mask(pixels.Width(), pixels.Height());
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            uint32_t p = pixels.At(x, y);
            // Only alpha 0 gets a white mask, so partly transparent pixels count as opaque for the
            // mask method, and the icon is marked as having alpha so DI_NORMAL draws blend them.
            bool transparent = (p >> 24) == 0;
            // Transparent pixels are black in the colour image, as the mask
            // method needs.
            color.At(x, y) = transparent ? 0 : p;
            mask.At(x, y) = transparent ? 0x00FFFFFF : 0;
        }
    return std::make_shared<Icon>(std::move(color), std::move(mask), true, isIcon, hotspot);
}

} // namespace platform::gdi

using namespace platform::gdi;

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info)
        return nullptr;
    auto mask = FindBitmap(info->hbmMask);
    if (!mask)
        return nullptr;
    auto color = FindBitmap(info->hbmColor);
    int width = mask->Width();
    // Without a colour bitmap the mask is twice the icon's height: a 32 x 64 mask makes a 32 x 32
    // icon with its image in rows 32 to 63. A colour bitmap must match the width and have at least
    // the mask's rows.
    int height = color ? mask->Height() : mask->Height() / 2;
    if (width <= 0 || height <= 0 || (color && (color->Width() != width || color->Height() < height)))
        return nullptr;
    Surface colorPixels(width, height);
    Surface maskPixels(width, height);
    bool alpha = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t m = mask->Pixels().At(x, y);
            // Any non-zero colour byte becomes pure white and the rest black, so Icon::Draw's AND
            // sees only two values.
            maskPixels.At(x, y) = (m & 0x00FFFFFF) ? 0x00FFFFFF : 0;
            // A monochrome icon keeps its image in the mask's lower half.
            uint32_t c = color ? color->Pixels().At(x, y) : mask->Pixels().At(x, y + height);
            colorPixels.At(x, y) = c;
            // Alpha is used only for a 32-bit colour bitmap with at least one non-zero top byte.
            if (color && color->BitsPixel() == 32 && (c >> 24) != 0)
                alpha = true;
        }
    POINT hotspot;
    // Icons take their centre, 16, 16 for a 32 x 32 icon; only cursors read xHotspot and yHotspot.
    hotspot.x = info->fIcon ? width / 2 : static_cast<LONG>(info->xHotspot);
    hotspot.y = info->fIcon ? height / 2 : static_cast<LONG>(info->yHotspot);
    return AddIcon(std::make_shared<Icon>(std::move(colorPixels), std::move(maskPixels), alpha,
                                          info->fIcon != 0, hotspot));
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    auto found = FindIcon(icon);
    if (!found || !info)
        return FALSE;
    auto color = Bitmap::FromSurface(found->Color(), 32);
    auto mask = Bitmap::FromSurface(found->Mask(), 1);
    info->fIcon = found->IsIcon() ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(found->Hotspot().x);
    info->yHotspot = static_cast<DWORD>(found->Hotspot().y);
    // Each call registers two new bitmaps, a 32-bit colour one and a 1-bit mask, and answers TRUE
    // only when both got handles.
    info->hbmColor = AddBitmap(color);
    info->hbmMask = AddBitmap(mask);
    return info->hbmColor && info->hbmMask;
}

BOOL DestroyIcon(HICON icon) {
    auto found = FindIcon(icon);
    if (!found)
        return FALSE;
    // Stock icons stay in the table; destroying one reports success and changes nothing.
    if (found->IsStock())
        return TRUE;
    return HandleTable::Remove(icon) ? TRUE : FALSE;
}

HICON CopyIcon(HICON icon) {
    auto found = FindIcon(icon);
    if (!found)
        return nullptr;
    return AddIcon(std::make_shared<Icon>(found->Color(), found->Mask(), found->HasAlpha(), found->IsIcon(),
                                          found->Hotspot()));
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    // With zero sizes, DI_DEFAULTSIZE makes DrawIconEx take the system icon or cursor size instead
    // of the image's own.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flickerFree,
                UINT flags) {
    auto dc = FindDc(hdc);
    auto found = FindIcon(icon);
    if (!dc || !found)
        return FALSE;
    // Each zero dimension is filled in separately, so width 0 with height 20 fills in only the
    // width.
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(found->IsIcon() ? SM_CXICON : SM_CXCURSOR)
                                         : found->Width();
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(found->IsIcon() ? SM_CYICON : SM_CYCURSOR)
                                          : found->Height();
    if ((flags & DI_NORMAL) == 0)
        flags |= DI_NORMAL;
    // The area is filled straight into the DC before the icon; hollow or unknown brushes skip the
    // fill.
    if (flickerFree) {
        auto brush = FindBrush(flickerFree);
        if (brush && !brush->IsHollow()) {
            RECT r;
            SetRect(&r, x, y, x + width, y + height);
            FillRect(hdc, &r, flickerFree);
        }
    }
    // Only the position is mapped to surface coordinates; width and height are used as given.
    POINT p = dc->ToSurface(x, y);
    found->Draw(dc->MakeCanvas(), p.x, p.y, width, height, flags);
    return TRUE;
}

namespace {

// Draws the image of a DrawState call in its normal look at (x, y).
bool DrawNormal(HDC hdc, UINT kind, LPARAM data, WPARAM wData, int x, int y, int cx, int cy) {
    auto dc = FindDc(hdc);
    if (!dc)
        return false;
    switch (kind) {
    case DST_ICON:
        return DrawIconEx(hdc, x, y, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL) != FALSE;
    case DST_BITMAP: {
        auto bitmap = FindBitmap(reinterpret_cast<HBITMAP>(data));
        if (!bitmap)
            return false;
        Canvas canvas = dc->MakeCanvas();
        if (!canvas.surface)
            return true;
        POINT p = dc->ToSurface(x, y);
        RECT area;
        // Bitmaps are copied unscaled, over the smaller of cx x cy and the bitmap's size.
        SetRect(&area, p.x, p.y, p.x + std::min(cx, bitmap->Width()), p.y + std::min(cy, bitmap->Height()));
        for (const RECT& clip : *canvas.clip) {
            RECT r;
            if (!ClipTo(area, clip, r))
                continue;
            for (int yy = r.top; yy < r.bottom; ++yy)
                for (int xx = r.left; xx < r.right; ++xx) {
                    uint32_t s = bitmap->Pixels().At(xx - p.x, yy - p.y);
                    // A monochrome bitmap's set bits take the DC's background colour and its clear
                    // bits the text colour.
                    if (bitmap->IsMono())
                        s = PixelFromColorRef((s & 0x00FFFFFF) ? dc->State().bkColor : dc->State().textColor);
                    canvas.surface->At(xx, yy) = canvas.mono ? QuantizeMono(s) : s;
                }
        }
        return true;
    }
    case DST_TEXT:
    case DST_PREFIXTEXT: {
        auto text = reinterpret_cast<LPCSTR>(data);
        if (!text)
            return false;
        RECT r;
        SetRect(&r, x, y, x + cx, y + cy);
        // DST_TEXT shows '&' as itself, DST_PREFIXTEXT lets DrawText treat it as a prefix; a wData
        // of 0 passes -1, a nul-terminated string.
        UINT format = DT_SINGLELINE | DT_NOCLIP | (kind == DST_TEXT ? DT_NOPREFIX : 0);
        DrawText(hdc, text, wData ? static_cast<int>(wData) : -1, &r, format);
        return true;
    }
    default:
        return false;
    }
}

// The image's silhouette: the pixels that are not white when the image is
// drawn on white (true = drawn).
std::vector<bool> Silhouette(HDC hdc, UINT kind, LPARAM data, WPARAM wData, int cx, int cy) {
    std::vector<bool> out(static_cast<size_t>(cx) * cy, false);
    // Drawing black on a white memory bitmap makes every drawn pixel non-white; if the DC or
    // bitmap cannot be made, the shape stays all false and nothing gets painted.
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateBitmap(cx, cy, 1, 32, nullptr);
    if (mem && bitmap) {
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        HGDIOBJ oldFont = nullptr;
        auto dc = FindDc(hdc);
        // The caller's font goes into the memory DC so text takes the same shape as a normal draw.
        if (dc && dc->State().font)
            oldFont = SelectObject(mem, dc->State().font->Handle());
        RECT all;
        SetRect(&all, 0, 0, cx, cy);
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(mem, RGB(0, 0, 0));
        SetBkMode(mem, TRANSPARENT);
        DrawNormal(mem, kind, data, wData, 0, 0, cx, cy);
        auto pixels = FindBitmap(bitmap);
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                out[static_cast<size_t>(y) * cx + x] = (pixels->Pixels().At(x, y) & 0x00FFFFFF) != 0x00FFFFFF;
        if (oldFont)
            SelectObject(mem, oldFont);
        SelectObject(mem, oldBitmap);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (mem)
        DeleteDC(mem);
    return out;
}

void PaintSilhouette(HDC hdc, const std::vector<bool>& shape, int x, int y, int cx, int cy, COLORREF color,
                     bool everyOther) {
    auto dc = FindDc(hdc);
    if (!dc)
        return;
    Canvas canvas = dc->MakeCanvas();
    POINT p = dc->ToSurface(x, y);
    uint32_t pixel = TargetPixel(color, canvas.mono);
    // With everyOther only offsets with an even sum are painted, a checkerboard: (0, 0), (1, 1)
    // and (2, 0) but not (1, 0).
    for (int yy = 0; yy < cy; ++yy)
        for (int xx = 0; xx < cx; ++xx)
            if (shape[static_cast<size_t>(yy) * cx + xx] && (!everyOther || (xx + yy) % 2 == 0))
                PlotPixel(canvas, p.x + xx, p.y + yy, pixel, R2_COPYPEN);
}

} // namespace

BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC callback, LPARAM data, WPARAM wData, int x, int y, int cx,
               int cy, UINT flags) {
    auto dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    UINT kind = flags & 0x000F;
    UINT state = flags & 0x0FF0;
    if (kind == DST_COMPLEX) {
        if (!callback || state != DSS_NORMAL)
            return FALSE;
        POINT old;
        // The origin moves by (x, y) so the callback draws from (0, 0), and is restored whatever
        // the callback answers.
        OffsetViewportOrgEx(hdc, x, y, &old);
        BOOL result = callback(hdc, data, wData, cx, cy);
        SetViewportOrgEx(hdc, old.x, old.y, nullptr);
        return result;
    }
    if (cx == 0 || cy == 0) {
        if (kind == DST_ICON) {
            auto icon = FindIcon(reinterpret_cast<HICON>(data));
            if (!icon)
                return FALSE;
            cx = cx ? cx : icon->Width();
            cy = cy ? cy : icon->Height();
        } else if (kind == DST_BITMAP) {
            auto bitmap = FindBitmap(reinterpret_cast<HBITMAP>(data));
            if (!bitmap)
                return FALSE;
            cx = cx ? cx : bitmap->Width();
            cy = cy ? cy : bitmap->Height();
        } else if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
            auto text = reinterpret_cast<LPCSTR>(data);
            if (!text)
                return FALSE;
            RECT r;
            SetRect(&r, 0, 0, 0, 0);
            // Measuring from an empty rectangle at the origin leaves the text's width in r.right
            // and height in r.bottom.
            DrawText(hdc, text, wData ? static_cast<int>(wData) : -1, &r,
                     DT_SINGLELINE | DT_CALCRECT | (kind == DST_TEXT ? DT_NOPREFIX : 0));
            cx = cx ? cx : r.right;
            cy = cy ? cy : r.bottom;
        }
    }
    // The size limit is checked before the silhouette allocates cx * cy entries and a bitmap.
    if (cx <= 0 || cy <= 0 || !SurfaceSizeAllowed(cx, cy))
        return FALSE;
    if (state == DSS_NORMAL || state == DSS_RIGHT)
        return DrawNormal(hdc, kind, data, wData, x, y, cx, cy) ? TRUE : FALSE;
    std::vector<bool> shape = Silhouette(hdc, kind, data, wData, cx, cy);
    COLORREF fore = dc->State().textColor;
    if (auto b = FindBrush(brush))
        fore = b->Color();
    // DSS_DISABLED wins over DSS_MONO, which wins over DSS_UNION; disabled paints the highlight
    // colour one pixel down and right, then the shadow colour on top.
    if (state & DSS_DISABLED) {
        PaintSilhouette(hdc, shape, x + 1, y + 1, cx, cy, GetSysColor(COLOR_3DHILIGHT), false);
        PaintSilhouette(hdc, shape, x, y, cx, cy, GetSysColor(COLOR_3DSHADOW), false);
    } else if (state & DSS_MONO) {
        PaintSilhouette(hdc, shape, x, y, cx, cy, fore, false);
    } else if (state & DSS_UNION) {
        DrawNormal(hdc, kind, data, wData, x, y, cx, cy);
        // A non-null brush handle gives fore, the brush's colour or, if the brush is not found,
        // the text colour; otherwise the system highlight colour is used.
        PaintSilhouette(hdc, shape, x, y, cx, cy, brush ? fore : GetSysColor(COLOR_HIGHLIGHT), true);
    } else {
        return DrawNormal(hdc, kind, data, wData, x, y, cx, cy) ? TRUE : FALSE;
    }
    return TRUE;
}
