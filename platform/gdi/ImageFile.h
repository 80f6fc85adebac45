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

enum class ResourceKind { Bitmap, Icon };

// Answers the bytes of a resource as a whole file image: a .bmp file for a
// bitmap, a .ico file for an icon.
using ResourceFinder =
    std::function<bool(HINSTANCE module, LPCSTR name, ResourceKind kind, std::vector<uint8_t>& bytes)>;
void SetResourceFinder(ResourceFinder finder);

// A bitmap from the bytes of a BMP file (LR_* flags as LoadImage takes them).
HBITMAP BitmapFromBmp(const uint8_t* data, size_t size, UINT flags);
// An icon from the bytes of an ICO file, the image nearest width x height (0:
// the largest).
HICON IconFromIco(const uint8_t* data, size_t size, int width, int height);

// The bitmap's pixels as an opaque PNG file (a path of the file system).
bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);
bool SaveSurfacePng(const Surface& surface, const std::string& path);

} // namespace platform::gdi

// IMAGE_BITMAP and IMAGE_ICON, from a file (LR_LOADFROMFILE; a client path)
// or a resource; LR_CREATEDIBSECTION, LR_MONOCHROME, LR_LOADMAP3DCOLORS,
// LR_LOADTRANSPARENT and LR_DEFAULTSIZE are honoured.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);
inline HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags) {
    return LoadImage(module, name, type, width, height, flags);
}
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
inline HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    return LoadBitmap(module, name);
}
// With no module, the stock icons IDI_APPLICATION ... IDI_WINLOGO.
HICON LoadIcon(HINSTANCE module, LPCSTR name);
