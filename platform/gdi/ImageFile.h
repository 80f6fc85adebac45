#pragma once
// Pictures in and out of the drawing layer: LoadImage, LoadBitmap and
// LoadIcon (from files, from the executable's resources through a finder that
// the resource layer installs, and the stock icons), and PNG files of bitmaps.

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

enum class ResourceKind { Bitmap, Icon, Cursor };

// Answers the bytes of a resource as a whole file image: a .bmp file for a
// bitmap, a .ico file for an icon, a .cur file for a cursor. Without a finder
// of its own (a test's), the program's resource table answers (RT_BITMAP,
// RT_GROUP_ICON, RT_GROUP_CURSOR); null restores that.
using ResourceFinder =
    std::function<bool(HINSTANCE module, LPCSTR name, ResourceKind kind, std::vector<uint8_t>& bytes)>;
void SetResourceFinder(ResourceFinder finder);

// A bitmap from the bytes of a BMP file (LR_* flags as LoadImage takes them).
HBITMAP BitmapFromBmp(const uint8_t* data, size_t size, UINT flags);
// An icon from the bytes of an ICO file, the image nearest width x height (0:
// the largest), scaled to width x height when both are given and it differs.
// A CUR file gives a cursor with the hot spot its directory names.
HICON IconFromIco(const uint8_t* data, size_t size, int width, int height);

// The bitmap's pixels as an opaque PNG file (a path of the file system).
bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);
bool SaveSurfacePng(const Surface& surface, const std::string& path);

} // namespace platform::gdi

// IMAGE_BITMAP, IMAGE_ICON and IMAGE_CURSOR, from a file (LR_LOADFROMFILE; a
// client path) or a resource of the program (any module handle names the
// program; with none, the stock icons and the standard cursors).
// LR_CREATEDIBSECTION, LR_MONOCHROME, LR_LOADMAP3DCOLORS, LR_LOADTRANSPARENT,
// LR_DEFAULTSIZE (0 sizes become the system's icon or cursor size) and
// LR_SHARED (one handle per resource and size, kept for the life of the
// program: DestroyIcon leaves it) are honoured. A bitmap or icon is scaled to
// width x height when both are given; 0 keeps the picture's own size.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);
inline HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags) {
    return LoadImage(module, name, type, width, height, flags);
}
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
inline HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    return LoadBitmap(module, name);
}
// With no module, the stock icons IDI_APPLICATION ... IDI_WINLOGO; else the
// program's icon at the system's icon size, shared.
HICON LoadIcon(HINSTANCE module, LPCSTR name);
