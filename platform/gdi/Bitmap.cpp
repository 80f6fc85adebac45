/*
 * Keeps each bitmap as a surface of 32-bit 0x00RRGGBB pixels and converts it to and from two row
 * layouts. One is the packed device-dependent layout with WORD-aligned rows, used by GetBitmapBits
 * and SetBitmapBits. The other is the DWORD-aligned device-independent layout used by GetDIBits
 * and SetDIBits. Bitmaps are made by CreateBitmap, CreateCompatibleBitmap and CreateDIBSection,
 * registered in HandleTable through AddBitmap, and found again by handle through FindBitmap.
 */
#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SystemMetrics.h"

namespace platform::gdi {

namespace {

// Rounds the row's bit count up to a whole number of alignBytes units, in 64-bit arithmetic so
// width times depth cannot overflow. For example, width 10 at 24 bits with 4-byte alignment gives
// 240 bits, (240 + 31) / 32 = 8 units, so 32 bytes.
int RowBytes(int width, int bitsPixel, int alignBytes) {
    int64_t bits = static_cast<int64_t>(width) * bitsPixel;
    int64_t alignBits = alignBytes * 8;
    return static_cast<int>((bits + alignBits - 1) / alignBits * alignBytes);
}

// True for any pixel whose low 24 bits are not all zero, so every non-black colour counts; the top
// byte is ignored.
bool IsWhite(uint32_t pixel) {
    return (pixel & 0x00FFFFFF) != 0;
}

} // namespace

Bitmap::Bitmap(int width, int height, int bitsPixel, bool dibSection, bool bottomUp)
    : GdiObject(ObjectKind::Bitmap), m_surface(width, height, bottomUp), m_bitsPixel(bitsPixel),
      m_dibSection(dibSection) {}

// Built as 0 x 0 and then given the surface, so the bitmap's width and height are those of the
// surface passed in.
std::shared_ptr<Bitmap> Bitmap::FromSurface(Surface surface, int bitsPixel, bool dibSection) {
    auto bitmap = std::make_shared<Bitmap>(0, 0, bitsPixel, dibSection);
    bitmap->m_surface = std::move(surface);
    return bitmap;
}

// Packed rows are padded to a multiple of 2 bytes; PackBits, UnpackBits and the non-DIB BITMAP
// record all use this width.
int Bitmap::WidthBytes() const {
    return RowBytes(Width(), m_bitsPixel, 2);
}

BITMAP Bitmap::Describe() const {
    BITMAP record;
    record.bmWidth = Width();
    record.bmHeight = Height();
    record.bmPlanes = 1;
    record.bmBitsPixel = static_cast<WORD>(m_bitsPixel);
    // A DIB section reports 4 bytes per pixel and a pointer straight into the surface's pixels.
    if (m_dibSection) {
        record.bmWidthBytes = Width() * 4;
        record.bmBits = const_cast<uint32_t*>(m_surface.Memory());
    } else {
        record.bmWidthBytes = WidthBytes();
    }
    return record;
}

// Packs each pixel into the bitmap's depth. 1 bit sets the pixel's bit, most significant first,
// for any non-black pixel. 16 bits keeps the top 5, 6 and 5 bits of red, green and blue:
// 0x00FF8040 becomes 0xF800 | 0x0400 | 0x0008 = 0xFC08, stored low byte first. Any other depth
// copies the 4 bytes as they are.
std::vector<uint8_t> Bitmap::PackBits() const {
    int rowBytes = WidthBytes();
    // Zero-filled, so padding bytes and black 1-bit pixels need no writes.
    std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * Height(), 0);
    for (int y = 0; y < Height(); ++y) {
        const uint32_t* row = m_surface.Row(y);
        uint8_t* dst = out.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < Width(); ++x) {
            uint32_t p = row[x];
            switch (m_bitsPixel) {
            case 1:
                if (IsWhite(p))
                    dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                break;
            case 16: {
                uint32_t v = ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
                dst[x * 2] = static_cast<uint8_t>(v);
                dst[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            case 24:
                dst[x * 3] = static_cast<uint8_t>(p);
                dst[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
                dst[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
                break;
            default:
                std::memcpy(dst + x * 4, &p, 4);
                break;
            }
        }
    }
    return out;
}

// Decodes only whole rows that fit in size and returns the bytes used. With 4-byte rows and size
// 10, two rows are read and 8 is returned. 16-bit values are widened by shifting, so the low bits
// of each channel stay zero.
size_t Bitmap::UnpackBits(const uint8_t* bits, size_t size) {
    int rowBytes = WidthBytes();
    // A zero-width bitmap has zero-byte rows; returning here also keeps the division below from
    // dividing by zero.
    if (!bits || rowBytes <= 0)
        return 0;
    int rows = static_cast<int>(std::min<size_t>(Height(), size / rowBytes));
    for (int y = 0; y < rows; ++y) {
        uint32_t* row = m_surface.Row(y);
        const uint8_t* src = bits + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < Width(); ++x) {
            switch (m_bitsPixel) {
            case 1:
                // A set bit becomes white and a clear bit black.
                row[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 0x00FFFFFF : 0;
                break;
            case 16: {
                uint32_t v = src[x * 2] | (src[x * 2 + 1] << 8);
                row[x] = ((v & 0xF800) << 8) | ((v & 0x07E0) << 5) | ((v & 0x001F) << 3);
                break;
            }
            case 24:
                row[x] = src[x * 3] | (src[x * 3 + 1] << 8) | (src[x * 3 + 2] << 16);
                break;
            default:
                std::memcpy(&row[x], src + x * 4, 4);
                break;
            }
        }
    }
    return static_cast<size_t>(rows) * rowBytes;
}

std::shared_ptr<Bitmap> FindBitmap(HBITMAP bitmap) {
    return HandleTable::FindAs<Bitmap>(bitmap, ObjectKind::Bitmap);
}

// Returns null without registering when the bitmap is null or reports itself invalid.
HBITMAP AddBitmap(std::shared_ptr<Bitmap> bitmap) {
    if (!bitmap || !bitmap->IsValid())
        return nullptr;
    return static_cast<HBITMAP>(HandleTable::Add(std::move(bitmap)));
}

// One 1 x 1 monochrome stock bitmap, made and registered on the first call; the function-local
// static makes that initialisation happen once even across threads.
std::shared_ptr<Bitmap> DefaultBitmap() {
    static std::shared_ptr<Bitmap> bitmap = [] {
        auto b = std::make_shared<Bitmap>(1, 1, 1);
        b->MarkStock();
        HandleTable::Add(b);
        return b;
    }();
    return bitmap;
}

int DisplayBitsPixel() {
    return GetScreenSettings().bitsPerPixel;
}

// Reads and writes of device-independent rows: DWORD-aligned rows, bottom-up
// unless the height is negative, colour tables for 1 to 8 bits.
namespace {

// height is always positive, with the row order held in topDown; colors is the number of
// colour-table entries and stays 0 above 8 bits.
struct DibLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    int rowBytes = 0;
    int colors = 0;
};

// Heights of zero and INT32_MIN are refused, since INT32_MIN cannot be negated. BI_BITFIELDS is
// accepted only at 16 and 32 bits.
bool ReadLayout(const BITMAPINFOHEADER& h, DibLayout& out) {
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return false;
    if (h.biCompression != BI_RGB &&
        !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
        return false;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    out.width = h.biWidth;
    out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out.topDown = h.biHeight < 0;
    out.bitCount = h.biBitCount;
    out.rowBytes = RowBytes(out.width, out.bitCount, 4);
    // A biClrUsed of 0 means the full table; larger values are clamped. At 4 bits, 0 gives 16 and
    // 20 gives 16.
    if (out.bitCount <= 8) {
        int maxColors = 1 << out.bitCount;
        out.colors = h.biClrUsed == 0 ? maxColors : static_cast<int>(std::min<DWORD>(h.biClrUsed, maxColors));
    }
    return SurfaceSizeAllowed(out.width, out.height);
}

// The colour table starts right after the header, at biSize bytes, so headers longer than
// BITMAPINFOHEADER still find it.
const RGBQUAD* ColorTable(const BITMAPINFO* info) {
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize);
}

RGBQUAD* ColorTable(BITMAPINFO* info) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(info) + info->bmiHeader.biSize);
}

} // namespace

} // namespace platform::gdi

using namespace platform::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // A zero width or height yields a 1 x 1 monochrome bitmap instead of failing.
    if (width == 0 || height == 0) {
        width = 1;
        height = 1;
        bitsPerPixel = 1;
    }
    if (planes != 1 ||
        (bitsPerPixel != 1 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        !SurfaceSizeAllowed(width, height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>(width, height, static_cast<int>(bitsPerPixel));
    // The caller's buffer is read as WORD-aligned packed rows covering the whole height.
    if (bits)
        bitmap->UnpackBits(static_cast<const uint8_t*>(bits),
                           static_cast<size_t>(bitmap->WidthBytes()) * static_cast<size_t>(height));
    return AddBitmap(bitmap);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    auto context = FindDc(dc);
    if (!context)
        return nullptr;
    // A non-positive size gives the same 1 x 1 monochrome bitmap as CreateBitmap does for zero
    // sizes.
    if (width <= 0 || height <= 0)
        return CreateBitmap(0, 0, 1, 1, nullptr);
    // A memory device context makes bitmaps like the one selected into it (a
    // new one holds a 1 x 1 monochrome bitmap); other contexts make bitmaps of
    // the display's depth.
    int bitsPixel = DisplayBitsPixel();
    if (context->IsMemory() && context->SelectedBitmap())
        bitsPixel = context->SelectedBitmap()->BitsPixel();
    // Depths not supported here, such as an 8-bit display, fall back to 32 bits.
    if (bitsPixel != 1 && bitsPixel != 16 && bitsPixel != 24)
        bitsPixel = 32;
    return CreateBitmap(width, height, 1, static_cast<UINT>(bitsPixel), nullptr);
}

// Supports only 32-bit DIB sections held in the program's own memory. A file-mapping section
// yields null, and the DC, usage and offset are ignored.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE section, DWORD) {
    // Cleared first so every failure path leaves the caller's pointer null.
    if (bits)
        *bits = nullptr;
    if (!info || section)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) ||
        h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!SurfaceSizeAllowed(h.biWidth, height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A positive biHeight makes the surface bottom-up.
    auto bitmap = std::make_shared<Bitmap>(h.biWidth, height, 32, true, h.biHeight > 0);
    HBITMAP handle = AddBitmap(bitmap);
    if (handle && bits)
        *bits = bitmap->Pixels().Memory();
    return handle;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    auto b = FindBitmap(bitmap);
    if (!b || size < 0)
        return 0;
    std::vector<uint8_t> packed = b->PackBits();
    // With no buffer, reports the full packed size; otherwise copies at most size bytes and
    // returns the count copied.
    if (!bits)
        return static_cast<LONG>(packed.size());
    size_t n = std::min(packed.size(), static_cast<size_t>(size));
    std::memcpy(bits, packed.data(), n);
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    auto b = FindBitmap(bitmap);
    if (!b || !bits)
        return 0;
    return static_cast<LONG>(b->UnpackBits(static_cast<const uint8_t*>(bits), size));
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    auto b = FindBitmap(bitmap);
    if (!b || !info || !FindDc(dc))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A zero biBitCount asks only for the header. It returns 1 when bits is null and 0 otherwise,
    // and copies no rows either way.
    if (h.biBitCount == 0) {
        // Asked for the bitmap's own format.
        h.biWidth = b->Width();
        h.biHeight = b->Height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->BitsPixel());
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(RowBytes(b->Width(), h.biBitCount, 4) * b->Height());
        return bits ? 0 : 1;
    }
    DibLayout layout;
    // The requested width must match the bitmap's width. 4-bit and 8-bit output is refused, so no
    // palette has to be built.
    if (!ReadLayout(h, layout) || layout.width != b->Width() || layout.bitCount == 4 || layout.bitCount == 8)
        return 0;
    h.biSizeImage = static_cast<DWORD>(layout.rowBytes * layout.height);
    if (layout.bitCount == 1) {
        // 1-bit output always gets a black-then-white two-entry table.
        RGBQUAD* table = ColorTable(info);
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
    }
    if (!bits)
        return 1;
    int copied = 0;
    // Rows are counted from start in DIB order, and the output buffer begins at row start. In a
    // bottom-up read of a 10-row bitmap with start 2, the first row copied is surface row 7.
    for (UINT i = 0; i < lines; ++i) {
        // Scan line n of a bottom-up bitmap is counted from the bottom.
        int dibRow = static_cast<int>(start + i);
        if (dibRow >= layout.height || dibRow >= b->Height())
            break;
        int y = layout.topDown ? dibRow : b->Height() - 1 - dibRow;
        const uint32_t* row = b->Pixels().Row(y);
        uint8_t* dst = static_cast<uint8_t*>(bits) + static_cast<size_t>(i) * layout.rowBytes;
        std::memset(dst, 0, layout.rowBytes);
        for (int x = 0; x < layout.width; ++x) {
            uint32_t p = row[x];
            switch (layout.bitCount) {
            case 1:
                // A monochrome bitmap sets the bit for any non-black pixel, while a colour bitmap
                // sets it only for pure white.
                if (IsWhite(p) && (b->IsMono() || (p & 0x00FFFFFF) == 0x00FFFFFF))
                    dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                break;
            case 16: {
                // DIB 16-bit output is 5-5-5, unlike PackBits' 5-6-5, so 0x00FF8040 becomes 0x7C00
                // | 0x0200 | 0x0008 = 0x7E08.
                uint32_t v = ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F);
                dst[x * 2] = static_cast<uint8_t>(v);
                dst[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            case 24:
                dst[x * 3] = static_cast<uint8_t>(p);
                dst[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
                dst[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
                break;
            default:
                std::memcpy(dst + x * 4, &p, 4);
                break;
            }
        }
        ++copied;
    }
    // Returns the number of rows actually copied, which can be fewer than lines at the bottom
    // edge.
    return copied;
}

// Decodes each source row into 0x00RRGGBB and writes it to the mapped surface row, using the same
// row order as GetDIBits; the DC is ignored.
int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
    auto b = FindBitmap(bitmap);
    if (!b || !info || !bits)
        return 0;
    DibLayout layout;
    if (!ReadLayout(info->bmiHeader, layout) || layout.width != b->Width())
        return 0;
    const RGBQUAD* table = layout.bitCount <= 8 ? ColorTable(info) : nullptr;
    int copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        int dibRow = static_cast<int>(start + i);
        if (dibRow >= layout.height || dibRow >= b->Height())
            break;
        int y = layout.topDown ? dibRow : b->Height() - 1 - dibRow;
        uint32_t* row = b->Pixels().Row(y);
        const uint8_t* src = static_cast<const uint8_t*>(bits) + static_cast<size_t>(i) * layout.rowBytes;
        for (int x = 0; x < layout.width; ++x) {
            uint32_t p = 0;
            int index = -1;
            switch (layout.bitCount) {
            case 1:
                index = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                // In 4-bit rows, the high nibble is the left pixel.
                index = (src[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
                break;
            case 8:
                index = src[x];
                break;
            case 16: {
                uint32_t v = src[x * 2] | (src[x * 2 + 1] << 8);
                p = ((v & 0x7C00) << 9) | ((v & 0x03E0) << 6) | ((v & 0x001F) << 3);
                break;
            }
            case 24:
                p = src[x * 3] | (src[x * 3 + 1] << 8) | (src[x * 3 + 2] << 16);
                break;
            default:
                std::memcpy(&p, src + x * 4, 4);
                break;
            }
            if (index >= 0) {
                // An index past the table's entry count becomes black.
                RGBQUAD c = index < layout.colors ? table[index] : RGBQUAD{};
                p = c.rgbBlue | (c.rgbGreen << 8) | (c.rgbRed << 16);
            }
            // A monochrome bitmap keeps only pure white as white; every other colour turns black.
            if (b->IsMono())
                p = (p & 0x00FFFFFF) == 0x00FFFFFF ? 0x00FFFFFF : 0;
            row[x] = p;
        }
        ++copied;
    }
    return copied;
}

// Succeeds for any known bitmap, and the dimension it reports is always 0 x 0.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    if (!FindBitmap(bitmap) || !size)
        return FALSE;
    size->cx = 0;
    size->cy = 0;
    return TRUE;
}
