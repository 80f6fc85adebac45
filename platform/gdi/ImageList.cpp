/*
 * Keeps image lists as handle-table objects, each holding list-sized colour surfaces and, for
 * masked lists, mask surfaces where white marks transparent pixels. Bitmaps are cut into
 * list-width slices by AddImages, and icons are resampled by ImageFromIcon. ImageList_DrawEx
 * composites one entry pixel by pixel inside each clip rectangle of the device context. There it
 * applies the mask or alpha, the list or given background colour, and an optional highlight blend.
 * Every call looks its list up by handle and kind first, so a stale or foreign handle gives the
 * failure value.
 */
#include "platform/gdi/ImageList.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"

using namespace platform::gdi;

namespace {

// Null unless the handle is registered as an image list.
std::shared_ptr<ImageList> FindList(HIMAGELIST list) {
    return HandleTable::FindAs<ImageList>(list, ObjectKind::ImageList);
}

// Cuts a bitmap into images of the list's size, left to right; the mask comes
// from a mask bitmap, from a key colour, or is empty (opaque).
int AddImages(ImageList& list, const Bitmap& image, const Bitmap* mask, const uint32_t* key, int replaceAt) {
    // For example, an 80-wide bitmap on a 16-wide list gives 5 images; leftover columns are
    // ignored, and a bitmap narrower or shorter than one image fails with -1.
    int count = image.Width() / list.Width();
    if (count <= 0 || image.Height() < list.Height())
        return -1;
    // A replace takes only the leftmost slice and writes it at replaceAt.
    if (replaceAt >= 0)
        count = 1;
    // The index returned: the first appended image, or the replaced one.
    int first = replaceAt >= 0 ? replaceAt : static_cast<int>(list.Images().size());
    for (int i = 0; i < count; ++i) {
        ImageList::Image entry;
        entry.color = image.Pixels().Crop(i * list.Width(), 0, list.Width(), list.Height());
        // Unmasked lists get no mask surface, so the mask bitmap and key are ignored for them.
        if (list.Masked()) {
            entry.mask = Surface(list.Width(), list.Height());
            for (int y = 0; y < list.Height(); ++y)
                for (int x = 0; x < list.Width(); ++x) {
                    bool transparent = false;
                    // A mask bitmap decides wherever it covers the pixel, and any non-black RGB
                    // there means transparent; the key colour is used only outside the mask
                    // bitmap, or without one.
                    if (mask && mask->Pixels().Contains(i * list.Width() + x, y))
                        transparent = (mask->Pixels().At(i * list.Width() + x, y) & 0x00FFFFFF) != 0;
                    else if (key)
                        transparent = ((entry.color.At(x, y) ^ *key) & 0x00FFFFFF) == 0;
                    if (transparent) {
                        entry.mask.At(x, y) = 0x00FFFFFF;
                        // Masked pixels are black in the image, as Win32 keeps them.
                        if (key)
                            entry.color.At(x, y) = 0;
                    }
                }
        }
        if (replaceAt >= 0)
            list.Images()[replaceAt] = std::move(entry);
        else
            list.Images().push_back(std::move(entry));
    }
    return first;
}

// Resamples the icon to the list size by nearest pixel and always fills a mask, even for an
// unmasked list. For example, a 32-wide icon on a 16-wide list reads column x*32/16, so x = 5
// takes column 10.
ImageList::Image ImageFromIcon(const ImageList& list, const Icon& icon) {
    ImageList::Image entry;
    entry.color = Surface(list.Width(), list.Height());
    entry.mask = Surface(list.Width(), list.Height());
    entry.alpha = icon.HasAlpha();
    for (int y = 0; y < list.Height(); ++y)
        for (int x = 0; x < list.Width(); ++x) {
            int sx = x * icon.Width() / list.Width();
            int sy = y * icon.Height() / list.Height();
            entry.color.At(x, y) = icon.Color().At(sx, sy);
            entry.mask.At(x, y) = icon.Mask().At(sx, sy);
        }
    return entry;
}

} // namespace

// The last two arguments are ignored. Returns null when the surface layer refuses the size.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
    if (!SurfaceSizeAllowed(width, height))
        return nullptr;
    return reinterpret_cast<HIMAGELIST>(HandleTable::Add(std::make_shared<ImageList>(width, height, flags)));
}

// The kind check comes first, so a handle of another kind is never removed from the table.
BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!FindList(list))
        return FALSE;
    return HandleTable::Remove(list) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    auto l = FindList(list);
    return l ? static_cast<int>(l->Images().size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    auto l = FindList(list);
    // Counts above 65536 fail. Shrinking drops images from the end, and growing adds blank images
    // of the list's size.
    if (!l || count > 65536)
        return FALSE;
    size_t old = l->Images().size();
    l->Images().resize(count);
    for (size_t i = old; i < count; ++i) {
        l->Images()[i].color = Surface(l->Width(), l->Height());
        if (l->Masked())
            l->Images()[i].mask = Surface(l->Width(), l->Height());
    }
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
    auto l = FindList(list);
    if (!l || !width || !height)
        return FALSE;
    *width = l->Width();
    *height = l->Height();
    return TRUE;
}

// A null or unknown mask handle gives a null mask, so the images are opaque.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    auto l = FindList(list);
    auto b = FindBitmap(image);
    if (!l || !b)
        return -1;
    auto m = FindBitmap(mask);
    return AddImages(*l, *b, m.get(), nullptr, -1);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    auto l = FindList(list);
    auto b = FindBitmap(image);
    if (!l || !b)
        return -1;
    uint32_t key = PixelFromColorRef(maskColor);
    // The key applies only to masked lists; an unmasked list adds the pixels opaque and unchanged.
    return AddImages(*l, *b, nullptr, l->Masked() ? &key : nullptr, -1);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    auto l = FindList(list);
    auto b = FindBitmap(image);
    // The index must name an existing image; a bitmap too small for one image also gives FALSE.
    if (!l || !b || index < 0 || index >= static_cast<int>(l->Images().size()))
        return FALSE;
    auto m = FindBitmap(mask);
    return AddImages(*l, *b, m.get(), nullptr, index) >= 0;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    auto l = FindList(list);
    auto i = FindIcon(icon);
    // An index of -1 appends; any other index must already exist.
    if (!l || !i || index < -1 || index >= static_cast<int>(l->Images().size()))
        return -1;
    ImageList::Image entry = ImageFromIcon(*l, *i);
    if (index == -1) {
        l->Images().push_back(std::move(entry));
        return static_cast<int>(l->Images().size()) - 1;
    }
    l->Images()[index] = std::move(entry);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto l = FindList(list);
    if (!l)
        return FALSE;
    // -1 empties the list.
    if (index == -1) {
        l->Images().clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(l->Images().size()))
        return FALSE;
    l->Images().erase(l->Images().begin() + index);
    return TRUE;
}

// Builds a new icon that the caller owns, from a copy of the entry, with its hot spot at the
// centre.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    auto l = FindList(list);
    if (!l || index < 0 || index >= static_cast<int>(l->Images().size()))
        return nullptr;
    const ImageList::Image& image = l->Images()[index];
    // An entry without a mask gets a new mask surface of the list's size, so the icon's colour and
    // mask sizes match.
    Surface mask = image.mask.IsEmpty() ? Surface(l->Width(), l->Height()) : image.mask;
    POINT hotspot;
    hotspot.x = l->Width() / 2;
    hotspot.y = l->Height() / 2;
    return AddIcon(std::make_shared<Icon>(image.color, std::move(mask), image.alpha, true, hotspot));
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    auto l = FindList(list);
    if (!l)
        return CLR_NONE;
    COLORREF old = l->BkColor();
    l->SetBkColor(color);
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    auto l = FindList(list);
    return l ? l->BkColor() : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// Draws without scaling. Sizes of 0 or less mean the full image, and larger sizes are cut down to
// the list size, so width and height only crop.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int width, int height,
                      COLORREF background, COLORREF foreground, UINT style) {
    auto l = FindList(list);
    auto dc = FindDc(hdc);
    if (!l || !dc || index < 0 || index >= static_cast<int>(l->Images().size()))
        return FALSE;
    const ImageList::Image& image = l->Images()[index];
    if (width <= 0)
        width = l->Width();
    if (height <= 0)
        height = l->Height();
    width = std::min(width, l->Width());
    height = std::min(height, l->Height());
    // CLR_DEFAULT takes the list's background colour; CLR_NONE as the background makes masked
    // images draw transparently.
    COLORREF bk = background == CLR_DEFAULT ? l->BkColor() : background;
    bool masked = l->Masked() && !image.mask.IsEmpty();
    bool transparent = masked && ((style & ILD_TRANSPARENT) || bk == CLR_NONE);
    // ILD_BLEND50 wins over ILD_BLEND25; the weight is out of 256.
    int blend = (style & ILD_BLEND50) ? 128 : (style & ILD_BLEND25) ? 64 : 0;
    COLORREF blendColor =
        foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
    Canvas canvas = dc->MakeCanvas();
    // A device context with nothing to draw on counts as success.
    if (!canvas.surface)
        return TRUE;
    POINT p = dc->ToSurface(x, y);
    RECT area;
    SetRect(&area, p.x, p.y, p.x + width, p.y + height);
    uint32_t bkPixel = PixelFromColorRef(bk);
    uint32_t blendPixel = PixelFromColorRef(blendColor);
    // Only pixels inside both the image rectangle and a clip rectangle are touched.
    for (const RECT& clip : *canvas.clip) {
        RECT r;
        if (!ClipTo(area, clip, r))
            continue;
        for (int ty = r.top; ty < r.bottom; ++ty)
            for (int tx = r.left; tx < r.right; ++tx) {
                int sx = tx - p.x, sy = ty - p.y;
                uint32_t& d = canvas.surface->At(tx, ty);
                bool clear = masked && (image.mask.At(sx, sy) & 0x00FFFFFF);
                // ILD_MASK draws the mask alone: white where transparent, black elsewhere.
                if (style & ILD_MASK) {
                    d = clear ? 0x00FFFFFF : 0;
                    continue;
                }
                uint32_t c = image.color.At(sx, sy);
                // With alpha, and unless ILD_IMAGE is set, alpha replaces the mask. For example, a
                // = 128 over black turns colour 255 into (255*128 + 127) / 255 = 128.
                if (image.alpha && (style & ILD_IMAGE) == 0) {
                    uint32_t a = c >> 24;
                    clear = a == 0;
                    if (!clear && a < 255) {
                        uint32_t inv = 255 - a;
                        c = (((c & 0xff) * a + (d & 0xff) * inv + 127) / 255) |
                            (((((c >> 8) & 0xff) * a + ((d >> 8) & 0xff) * inv + 127) / 255) << 8) |
                            (((((c >> 16) & 0xff) * a + ((d >> 16) & 0xff) * inv + 127) / 255) << 16);
                    }
                }
                // A clear pixel gets the background when drawing is not transparent, its own
                // colour under ILD_IMAGE, and is left untouched when drawing is transparent.
                if (clear) {
                    if (!transparent && (style & ILD_IMAGE) == 0)
                        d = bkPixel;
                    else if (style & ILD_IMAGE)
                        d = c & 0x00FFFFFF;
                    continue;
                }
                if (blend) {
                    // A blend mixes the highlight colour into the image.
                    uint32_t k = static_cast<uint32_t>(blend);
                    // For example, with k = 128 a black pixel and a highlight channel of 255 give
                    // 255*128 >> 8 = 127.
                    c = ((((c & 0xff) * (256 - k)) + ((blendPixel & 0xff) * k)) >> 8) |
                        (((((c >> 8) & 0xff) * (256 - k) + ((blendPixel >> 8) & 0xff) * k) >> 8) << 8) |
                        (((((c >> 16) & 0xff) * (256 - k) + ((blendPixel >> 16) & 0xff) * k) >> 8) << 16);
                }
                // The image's top byte is always dropped; a monochrome canvas gets the colour
                // through QuantizeMono instead.
                d = canvas.mono ? QuantizeMono(c) : (c & 0x00FFFFFF);
            }
    }
    return TRUE;
}
