/*
 * Turns BMP and ICO/CUR bytes into bitmap and icon handles, whether they come from a file, from a
 * resource, or from the six drawn stock icons. LoadImage reads the bytes (a file through
 * ReadFileBytes, a resource through FindResourceBytes) and passes them to ImageFromBytes. That
 * call sends bitmaps to BitmapFromBmpSized and everything else to IconFromIcoAs. When LR_SHARED is
 * given and the bytes come from the program's table, SharedImageFromBytes caches one handle per
 * key in g_shared under g_sharedLock. The resource finder and the stock icon slots are also global
 * and have their own mutexes. Bitmaps can be written back out as PNG files.
 */
#include "platform/gdi/ImageFile.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/base/File.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/imaging/IcoReader.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PngWriter.h"
#include "platform/res/Resources.h"
#include "platform/user/Input.h"

namespace platform::gdi {

namespace {

// Guards g_finder, so SetResourceFinder can swap it while other threads load resources.
std::mutex g_finderLock;
// Empty until a test installs one; while empty, resources come from the program's table.
ResourceFinder g_finder;

// Files larger than any picture the client loads are refused unread.
constexpr long kMaxFileBytes = 128L * 1024 * 1024;

// Fills bytes with the whole file and returns false if the file cannot be opened, measured, read
// in full, or is larger than kMaxFileBytes. The file is closed on every path after opening.
bool ReadFileBytes(const char* path, std::vector<uint8_t>& bytes) {
    FILE* file = platform::OpenFile(path, "rb");
    if (!file)
        return false;
    // The size comes from seeking to the end. A failed ftell (-1) or an oversized file stops
    // before anything is read.
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        // An empty file gives zero bytes and still succeeds, because fread of zero items returns
        // zero; any decoding failure is left to the caller.
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// The bytes of a resource: a test's finder when one is set, else the
// program's table. Bytes from the table live as long as the table, so they
// are handed out in place (stable says so) and may be shared.
struct ResourceBytes {
    // Points either into storage (finder results) or into the resource table entry itself.
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool stable = false;
    std::vector<uint8_t> storage;
};

// Fills bytes from the test finder when one is set, else from the program's resource table.
// Returns false when neither has the name.
bool FindResourceBytes(HINSTANCE module, LPCSTR name, ResourceKind kind, ResourceBytes& bytes) {
    // The finder is copied under the lock and called outside it. A slow finder then does not hold
    // g_finderLock, and a finder that calls SetResourceFinder does not deadlock on the
    // non-recursive mutex.
    ResourceFinder finder;
    {
        std::lock_guard<std::mutex> guard(g_finderLock);
        finder = g_finder;
    }
    if (finder) {
        if (!finder(module, name, kind, bytes.storage))
            return false;
        // Finder bytes stay unstable, so LoadImage never caches them under LR_SHARED; their
        // address dies with this ResourceBytes.
        bytes.data = bytes.storage.data();
        bytes.size = bytes.storage.size();
        return true;
    }
    // Icons and cursors are looked up as group resources, matching the whole-file image the finder
    // contract describes.
    LPCSTR type = kind == ResourceKind::Bitmap ? RT_BITMAP : kind == ResourceKind::Icon ? RT_GROUP_ICON : RT_GROUP_CURSOR;
    const res::BinaryResource* found = res::FindBinaryResource(name, type);
    if (!found)
        return false;
    bytes.data = found->data;
    bytes.size = found->size;
    bytes.stable = true;
    return true;
}

// Nearest-pixel scaling, as LoadImage stretches a picture to the size asked.
Surface Resize(const Surface& source, int width, int height) {
    // An empty picture, one already at the asked size, or a target size the surface layer refuses
    // is returned unchanged rather than failing.
    if (source.IsEmpty() || (source.Width() == width && source.Height() == height) ||
        !SurfaceSizeAllowed(width, height))
        return source;
    // Each taps table gives, for every output column or row, the source index whose pixel it
    // copies.
    ScaleTaps xs = NearestTaps(source.Width(), width);
    ScaleTaps ys = NearestTaps(source.Height(), height);
    Surface out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.At(x, y) = source.At(xs.first[x], ys.first[y]);
    return out;
}

// Images loaded with LR_SHARED: one handle per resource, kind and size. The
// entry remembers a digest of the bytes, so that a table installed later at
// the same address does not answer with a picture of the one before.
struct SharedKey {
    const uint8_t* data;
    size_t size;
    UINT type;
    int width;
    int height;
    // Orders keys member by member so the struct can key a std::map; all five fields must match
    // for a hit.
    bool operator<(const SharedKey& o) const {
        return std::tie(data, size, type, width, height) < std::tie(o.data, o.size, o.type, o.width, o.height);
    }
};

struct SharedImage {
    // Checked on lookup: the same address and size with different contents builds a new image.
    uint64_t digest = 0;
    HANDLE handle = nullptr;
};

std::mutex g_sharedLock;
std::map<SharedKey, SharedImage> g_shared;

// A 64-bit FNV-1a hash over every byte, computed on every shared load, so its cost grows with the
// resource size.
uint64_t Digest(const uint8_t* data, size_t size) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Copies the first frame of the picture into a surface of the same size.
Surface SurfaceFromPicture(const imaging::Picture& picture) {
    Surface surface(static_cast<int>(picture.Width()), static_cast<int>(picture.Height()));
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            uint32_t p = picture.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            // Without an alpha channel the pixels are plain GDI colours.
            surface.At(x, y) = picture.AlphaValid() ? p : (p & 0x00FFFFFF);
        }
    return surface;
}

// The grey shades of 3D-look bitmaps in the system's 3D colours.
void Map3dColors(Surface& surface) {
    struct Pair {
        uint32_t from;
        int sysColor;
    };
    // Only these three exact greys are remapped. Any other colour, including a near-grey, keeps
    // its value.
    const Pair pairs[] = {{0x808080, COLOR_3DSHADOW}, {0xC0C0C0, COLOR_3DFACE}, {0xDFDFDF, COLOR_3DLIGHT}};
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            uint32_t& p = surface.At(x, y);
            // The comparison ignores the top byte, and the replacement keeps the pixel's own top
            // byte.
            for (const Pair& pair : pairs)
                if ((p & 0x00FFFFFF) == pair.from)
                    p = (p & 0xFF000000) | PixelFromColorRef(GetSysColor(pair.sysColor));
        }
}

// Returns the cached stock icon for ids 32512 to 32517, drawing and registering it on first use.
// Any other id gives null. The handle is marked stock and is reused by every later call.
HICON StockIcon(LPCSTR name) {
    static std::mutex lock;
    static HICON icons[6] = {};
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id < 32512 || id > 32517)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    // Six slots, one per id, filled once under the lock, so concurrent first calls create only one
    // icon.
    HICON& slot = icons[id - 32512];
    if (slot)
        return slot;
    // Our own simple pictures, drawn on a key colour that becomes transparent.
    const COLORREF key = RGB(255, 0, 255);
    // The picture is drawn with GDI calls into a 32x32 bitmap filled with the key colour; whatever
    // stays key becomes transparent.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HBRUSH keyBrush = CreateSolidBrush(key);
    RECT all;
    SetRect(&all, 0, 0, 32, 32);
    FillRect(dc, &all, keyBrush);
    // The null pen keeps Ellipse and Polygon from drawing an outline, so shapes are pure brush
    // fills.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Selects a temporary brush of the colour, runs the shape call, then restores the old brush
    // and deletes the temporary one.
    auto fill = [&](COLORREF color, auto&& shape) {
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ old = SelectObject(dc, brush);
        shape();
        SelectObject(dc, old);
        DeleteObject(brush);
    };
    // Fills a rectangle, right and bottom exclusive, with a temporary brush.
    auto bar = [&](COLORREF color, int l, int t, int r, int b) {
        RECT rc;
        SetRect(&rc, l, t, r, b);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    };
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    switch (id) {
    case 32513: // hand: a red disc with a white cross
        fill(RGB(200, 30, 30), [&] { Ellipse(dc, 1, 1, 31, 31); });
        // Fourteen 3x2 bars stepping one pixel right and down make one diagonal, and the mirrored
        // bars make the other, giving the cross.
        for (int i = 0; i < 14; ++i) {
            bar(white, 9 + i, 8 + i, 12 + i, 10 + i);
            bar(white, 20 - i, 8 + i, 23 - i, 10 + i);
        }
        break;
    case 32514: // question: a blue disc with a white question mark
        fill(RGB(30, 90, 200), [&] { Ellipse(dc, 1, 1, 31, 31); });
        bar(white, 11, 7, 21, 10);
        bar(white, 18, 10, 21, 15);
        bar(white, 14, 15, 21, 18);
        bar(white, 14, 18, 17, 21);
        bar(white, 14, 23, 17, 26);
        break;
    case 32515: { // exclamation: a yellow triangle with a black mark
        POINT triangle[3] = {{16, 1}, {31, 30}, {1, 30}};
        fill(RGB(250, 200, 20), [&] { Polygon(dc, triangle, 3); });
        bar(black, 14, 9, 18, 21);
        bar(black, 14, 24, 18, 27);
        break;
    }
    case 32516: // asterisk: a blue disc with a white "i"
        fill(RGB(30, 90, 200), [&] { Ellipse(dc, 1, 1, 31, 31); });
        bar(white, 14, 7, 18, 11);
        bar(white, 14, 13, 18, 25);
        break;
    // Reached by the lowest and highest ids, which no case above names.
    default: // application and logo: a small window
        bar(black, 2, 4, 30, 28);
        bar(white, 3, 9, 29, 27);
        bar(RGB(30, 90, 200), 3, 5, 29, 9);
        break;
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBitmap);
    DeleteObject(keyBrush);
    DeleteDC(dc);
    // The pixels are taken from the bitmap before DeleteObject releases it.
    auto pixels = FindBitmap(bitmap);
    Surface surface = pixels->Pixels();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t& p = surface.At(x, y);
            // Key pixels become fully transparent (0); all others are forced to full alpha, so the
            // icon carries a real alpha channel.
            p = (p & 0x00FFFFFF) == PixelFromColorRef(key) ? 0 : (p | 0xFF000000);
        }
    DeleteObject(bitmap);
    POINT hotspot;
    hotspot.x = 16;
    hotspot.y = 16;
    auto icon = IconFromPixels(surface, true, hotspot);
    // Marked stock so DestroyIcon on the cached handle leaves it alive for the next caller.
    icon->MarkStock();
    slot = AddIcon(icon);
    return slot;
}

} // namespace

// Installs or, with an empty function, removes the test finder; it takes effect on the next
// resource lookup.
void SetResourceFinder(ResourceFinder finder) {
    std::lock_guard<std::mutex> guard(g_finderLock);
    g_finder = std::move(finder);
}

namespace {

// Decodes a BMP and applies the LR_* flags in a fixed order: scaling when both sizes are positive,
// 3D colours, transparency, then depth. Transparency therefore compares colours after the 3D greys
// are already replaced.
HBITMAP BitmapFromBmpSized(const uint8_t* data, size_t size, UINT flags, int width, int height) {
    imaging::Picture picture;
    if (!picture.Decode(data, size, imaging::ImageFormat::Bmp))
        return nullptr;
    Surface surface = SurfaceFromPicture(picture);
    if (width > 0 && height > 0)
        surface = Resize(surface, width, height);
    if (flags & LR_LOADMAP3DCOLORS)
        Map3dColors(surface);
    // The top-left pixel names the transparent colour. Every pixel of that RGB, wherever it is,
    // becomes the window colour.
    if ((flags & LR_LOADTRANSPARENT) && !surface.IsEmpty()) {
        uint32_t first = surface.At(0, 0) & 0x00FFFFFF;
        uint32_t window = PixelFromColorRef(GetSysColor(COLOR_WINDOW));
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if ((surface.At(x, y) & 0x00FFFFFF) == first)
                    surface.At(x, y) = window;
    }
    // A 1-bit source stays monochrome unless a DIB section is asked for; LR_MONOCHROME forces it
    // for any source.
    bool mono = (flags & LR_MONOCHROME) || (picture.Depth() == 1 && !(flags & LR_CREATEDIBSECTION));
    if (mono) {
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) {
                uint32_t p = surface.At(x, y);
                uint32_t b = p & 0xff, g = (p >> 8) & 0xff, r = (p >> 16) & 0xff;
                // Weighted luma out of 255000. For example, pure red gives 255*299 = 76245, below
                // 128000, so it becomes black; mid grey 128 gives exactly 128000 and becomes
                // white.
                surface.At(x, y) = (r * 299 + g * 587 + b * 114) >= 128000 ? 0x00FFFFFF : 0;
            }
        return AddBitmap(Bitmap::FromSurface(std::move(surface), 1));
    }
    // A DIB section is always 32-bit. Otherwise the display depth is used if it is 16 or 24, and
    // any other depth becomes 32.
    int bits = (flags & LR_CREATEDIBSECTION) ? 32 : DisplayBitsPixel();
    bool dib = (flags & LR_CREATEDIBSECTION) != 0;
    return AddBitmap(Bitmap::FromSurface(std::move(surface), bits == 16 || bits == 24 ? bits : 32, dib));
}

} // namespace

HBITMAP BitmapFromBmp(const uint8_t* data, size_t size, UINT flags) {
    return BitmapFromBmpSized(data, size, flags, 0, 0);
}

namespace {

// isIcon: 1 an icon, 0 a cursor, -1 as the file says.
HICON IconFromIcoAs(const uint8_t* data, size_t size, int width, int height, int isIcon) {
    // Reads the ICO/CUR image nearest the asked size and returns null when it cannot be read or is
    // not valid.
    imaging::Picture picture;
    imaging::IcoImageInfo info;
    std::string error;
    if (!imaging::ReadIcoSized(data, size, width, height, picture, error, &info) || !picture.IsValid())
        return nullptr;
    Surface pixels(static_cast<int>(picture.Width()), static_cast<int>(picture.Height()));
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            uint32_t p = picture.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            // Unlike SurfaceFromPicture, pixels without valid alpha become fully opaque, because
            // icons are drawn through their alpha.
            pixels.At(x, y) = picture.AlphaValid() ? p : (p | 0xFF000000);
        }
    POINT hotspot;
    // A cursor keeps the hot spot from its file. An icon's hot spot is its centre.
    hotspot.x = info.cursor ? info.hotspotX : pixels.Width() / 2;
    hotspot.y = info.cursor ? info.hotspotY : pixels.Height() / 2;
    // The hot spot scales with the picture. For example, a 32x32 cursor with hot spot (10, 20)
    // scaled to 48x48 gets (10*48/32, 20*48/32) = (15, 30).
    if (width > 0 && height > 0 && (width != pixels.Width() || height != pixels.Height())) {
        hotspot.x = hotspot.x * width / pixels.Width();
        hotspot.y = hotspot.y * height / pixels.Height();
        pixels = Resize(pixels, width, height);
    }
    return AddIcon(IconFromPixels(pixels, isIcon < 0 ? !info.cursor : isIcon != 0, hotspot));
}

} // namespace

HICON IconFromIco(const uint8_t* data, size_t size, int width, int height) {
    return IconFromIcoAs(data, size, width, height, -1);
}

// Fails on an empty surface; otherwise returns what SavePng reports.
bool SaveSurfacePng(const Surface& surface, const std::string& path) {
    if (surface.IsEmpty())
        return false;
    // Rows of a surface may run bottom-up in memory; hand them top first.
    const uint8_t* first = reinterpret_cast<const uint8_t*>(surface.Row(0));
    // The stride is measured between the first two rows, so a bottom-up surface gives a negative
    // stride and rows are still written top first.
    ptrdiff_t stride = surface.Height() > 1 ? reinterpret_cast<const uint8_t*>(surface.Row(1)) - first
                                            : static_cast<ptrdiff_t>(surface.Width()) * 4;
    return imaging::SavePng(path, first, surface.Width(), surface.Height(), stride, false);
}

// False for a handle that is not a bitmap.
bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
    auto b = FindBitmap(bitmap);
    return b && SaveSurfacePng(b->Pixels(), path);
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Every non-bitmap type goes through the ICO reader, with IMAGE_CURSOR forcing a cursor whatever
// the file says.
HANDLE ImageFromBytes(const uint8_t* data, size_t size, UINT type, int width, int height, UINT flags) {
    if (type == IMAGE_BITMAP)
        return BitmapFromBmpSized(data, size, flags, width, height);
    return IconFromIcoAs(data, size, width, height, type == IMAGE_ICON ? 1 : 0);
}

// A shared image is made once and marked stock, so that DeleteObject and
// DestroyIcon leave it for the next caller.
HANDLE SharedImageFromBytes(const ResourceBytes& bytes, UINT type, int width, int height, UINT flags) {
    // The key holds the table's address, not a copy, which is why only stable bytes reach here.
    const SharedKey key{bytes.data, bytes.size, type, width, height};
    // Hashed before the lock is taken, so the hashing does not block other shared loads.
    const uint64_t digest = Digest(bytes.data, bytes.size);
    std::lock_guard<std::mutex> guard(g_sharedLock);
    auto found = g_shared.find(key);
    // A hit requires both the key and the digest to match; a mismatch falls through and rebuilds.
    if (found != g_shared.end() && found->second.digest == digest)
        return found->second.handle;
    HANDLE handle = ImageFromBytes(bytes.data, bytes.size, type, width, height, flags);
    if (!handle)
        return nullptr;
    // If marking fails to find the object, the handle is still cached and returned.
    if (type == IMAGE_BITMAP) {
        if (auto bitmap = FindBitmap(static_cast<HBITMAP>(handle)))
            bitmap->MarkStock();
    } else if (auto icon = FindIcon(static_cast<HICON>(handle))) {
        icon->MarkStock();
    }
    // Overwrites any entry with a stale digest; the earlier handle is not deleted here.
    g_shared[key] = SharedImage{digest, handle};
    return handle;
}

} // namespace

// Returns null for a null name or an unknown type. Bitmaps with no module are not stock; they fall
// through to the resource lookup.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (!name || (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR))
        return nullptr;
    const bool fromFile = (flags & LR_LOADFROMFILE) != 0;
    // Integer names with no module select the built-in icons and cursors instead of resources.
    if (!module && !fromFile && IS_INTRESOURCE(name)) {
        if (type == IMAGE_ICON)
            return StockIcon(name);
        if (type == IMAGE_CURSOR)
            return LoadCursor(nullptr, name);
    }
    // LR_DEFAULTSIZE fills only the sizes given as 0 and is ignored for bitmaps.
    if (type != IMAGE_BITMAP && (flags & LR_DEFAULTSIZE)) {
        width = width ? width : GetSystemMetrics(type == IMAGE_ICON ? SM_CXICON : SM_CXCURSOR);
        height = height ? height : GetSystemMetrics(type == IMAGE_ICON ? SM_CYICON : SM_CYCURSOR);
    }
    if (fromFile) {
        std::vector<uint8_t> bytes;
        // Any read failure, including a file over the size limit, is reported as
        // ERROR_FILE_NOT_FOUND.
        if (!ReadFileBytes(name, bytes)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        return ImageFromBytes(bytes.data(), bytes.size(), type, width, height, flags);
    }
    ResourceBytes bytes;
    const ResourceKind kind =
        type == IMAGE_BITMAP ? ResourceKind::Bitmap : type == IMAGE_ICON ? ResourceKind::Icon : ResourceKind::Cursor;
    if (!FindResourceBytes(module, name, kind, bytes)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Loads from files or from a test finder are never shared, even with LR_SHARED; each such call
    // builds a new handle.
    if ((flags & LR_SHARED) && bytes.stable)
        return SharedImageFromBytes(bytes, type, width, height, flags);
    return ImageFromBytes(bytes.data, bytes.size, type, width, height, flags);
}

// Loads at the bitmap's own size with no flags, so each call makes a new handle.
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
    return static_cast<HBITMAP>(LoadImage(module, name, IMAGE_BITMAP, 0, 0, 0));
}

// A null module reaches StockIcon through LoadImage. Otherwise the icon is loaded at the system
// size and shared.
HICON LoadIcon(HINSTANCE module, LPCSTR name) {
    return static_cast<HICON>(LoadImage(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
