/*
 * Decode turns downloaded image bytes into a 32-bit pixel array with the alpha in the top byte.
 * DrawTiles paints that array onto a device context, scaled to a tile size, optionally repeated
 * along each axis and alpha-blended over what is already there. Draw is the single-tile case,
 * stretching the picture over one box.
 */
#include "platform/web/WebImage.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imaging/Picture.h"

namespace platform::web {

namespace {

// The format is chosen from the leading bytes alone, never from a URL or content type.
imaging::ImageFormat SniffFormat(const std::string& bytes) {
    auto starts = [&bytes](const char* magic, size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, magic, size) == 0;
    };
    if (starts("\x89PNG", 4))
        return imaging::ImageFormat::Png;
    if (starts("GIF8", 4))
        return imaging::ImageFormat::Gif;
    if (starts("\xFF\xD8\xFF", 3))
        return imaging::ImageFormat::Jpeg;
    if (starts("BM", 2))
        return imaging::ImageFormat::Bmp;
    if (starts("\0\0\1\0", 4))
        return imaging::ImageFormat::Ico;
    return imaging::ImageFormat::Unknown;
}

uint32_t Blend(uint32_t under, uint32_t over) {
    const uint32_t alpha = over >> 24;
    // A fully opaque pixel replaces what is under it, a fully clear one leaves it; the result's
    // alpha byte is always zero.
    if (alpha == 255)
        return over & 0xFFFFFF;
    if (alpha == 0)
        return under;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t a = (over >> shift) & 0xFF;
        const uint32_t b = (under >> shift) & 0xFF;
        // Each channel is mixed with rounding, e.g. over 255, under 0 at alpha 128 gives (32640 +
        // 127) / 255 = 128.
        out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

} // namespace

bool WebImage::Decode(const std::string& bytes) {
    const imaging::ImageFormat format = SniffFormat(bytes);
    imaging::Picture picture;
    // Any failure leaves the previous pixels and size as they were.
    if (format == imaging::ImageFormat::Unknown ||
        !picture.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), format) || !picture.IsValid())
        return false;
    const int width = static_cast<int>(picture.Width());
    const int height = static_cast<int>(picture.Height());
    // Pictures too large for a drawing surface are refused rather than stored.
    if (!gdi::SurfaceSizeAllowed(width, height))
        return false;
    m_pixels.assign(static_cast<size_t>(width) * height, 0);
    const int transparent = picture.TransparentIndex();
    const imaging::PictureFrame& frame = picture.Frame(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            uint32_t pixel = picture.PixelBgra(0, x, y);
            // For a palette picture, pixels holding the transparent index have their alpha
            // cleared, so they show what lies underneath.
            if (picture.IsIndexed() && transparent >= 0 && frame.pixels[i] == transparent)
                pixel &= 0xFFFFFF;
            m_pixels[i] = pixel;
        }
    m_width = width;
    m_height = height;
    return true;
}

void WebImage::Draw(HDC dc, const RECT& target) const {
    // The tile is the target box itself, so the whole picture is scaled to fit it once.
    DrawTiles(dc, target, target.left, target.top, target.right - target.left, target.bottom - target.top, false,
              false);
}

void WebImage::DrawTiles(HDC dc, const RECT& area, int x, int y, int tileWidth, int tileHeight, bool repeatX,
                         bool repeatY) const {
    if (!IsValid() || tileWidth <= 0 || tileHeight <= 0)
        return;
    RECT box = area;
    // Without repeating, the area shrinks to the one tile's span on that axis, which can leave
    // nothing to draw.
    if (!repeatX) {
        box.left = std::max<LONG>(box.left, x);
        box.right = std::min<LONG>(box.right, x + tileWidth);
    }
    if (!repeatY) {
        box.top = std::max<LONG>(box.top, y);
        box.bottom = std::min<LONG>(box.bottom, y + tileHeight);
    }
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (width <= 0 || height <= 0 || !gdi::SurfaceSizeAllowed(width, height))
        return;
    // What lies under the picture is read back, blended and written again, so
    // the target's clip and origins apply as to any other drawing.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(memory, canvas);
    BitBlt(memory, 0, 0, width, height, dc, box.left, box.top, SRCCOPY);
    gdi::Surface& pixels = gdi::FindBitmap(canvas)->Pixels();
    // Maps a target coordinate to a source pixel: its offset inside the tile, kept non-negative,
    // scaled from tile size to picture size. With a 20-pixel tile of a 10-pixel picture, 25 past
    // the origin gives offset 5 and pixel 2, and 3 before it gives offset 17 and pixel 8.
    auto source = [](int at, int origin, int tile, int size) {
        int offset = (at - origin) % tile;
        if (offset < 0)
            offset += tile;
        return static_cast<int>(static_cast<int64_t>(offset) * size / tile);
    };
    for (int row = 0; row < height; ++row) {
        const int sy = source(box.top + row, y, tileHeight, m_height);
        for (int column = 0; column < width; ++column) {
            const int sx = source(box.left + column, x, tileWidth, m_width);
            // The canvas's alpha byte is masked off before blending, so only the picture's alpha
            // counts.
            pixels.At(column, row) = Blend(pixels.At(column, row) & 0xFFFFFF, At(sx, sy));
        }
    }
    // The blended pixels go back to the same place they were read from, then the temporary bitmap
    // and DC are released.
    BitBlt(dc, box.left, box.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(canvas);
    DeleteDC(memory);
}

} // namespace platform::web
