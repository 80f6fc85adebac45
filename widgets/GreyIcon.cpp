/*
 * Makes a grey copy of an icon. The icon's colour bitmap is read as top-down 32-bit pixels, each
 * pixel goes through GreyPixel, and the result is joined with the original mask in a new icon.
 * Both bitmaps that GetIconInfo hands back are deleted before returning, whether or not the copy
 * succeeds.
 */
#include "widgets/GreyIcon.h"

#include <cstdint>
#include <vector>

namespace {

// Grey of one 0x00RRGGBB pixel; black stays black. The grey image carries no
// alpha, so the mask alone says what is transparent.
uint32_t GreyPixel(uint32_t pixel) {
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    if (red == 0 && green == 0 && blue == 0)
        return 0;
    // The weights are in thousandths. Pure red (255, 0, 0) gives 76245 / 1000 = 76 in every
    // channel.
    const uint32_t grey = (red * 299 + green * 587 + blue * 114) / 1000;
    return (grey << 16) | (grey << 8) | grey;
}

} // namespace

HICON CreateGreyIcon(HICON hIcon) {
    ICONINFO info;
    if (!::GetIconInfo(hIcon, &info))
        return nullptr;
    HICON grey = nullptr;
    BITMAP size;
    // Monochrome icons have no colour bitmap, so they yield null.
    if (info.hbmColor && ::GetObject(info.hbmColor, sizeof size, &size) == sizeof size && size.bmWidth > 0 &&
        size.bmHeight > 0) {
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = size.bmWidth;
        // A negative height asks for top-down rows, the same order CreateBitmap expects below.
        format.bmiHeader.biHeight = -size.bmHeight;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<uint32_t> pixels(static_cast<size_t>(size.bmWidth) * static_cast<size_t>(size.bmHeight));
        HDC screen = ::GetDC(nullptr);
        const int rows = ::GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(size.bmHeight), pixels.data(),
                                     &format, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, screen);
        // A partial read gives no icon at all.
        if (rows == size.bmHeight) {
            for (uint32_t& pixel : pixels)
                pixel = GreyPixel(pixel);
            HBITMAP color = ::CreateBitmap(size.bmWidth, size.bmHeight, 1, 32, pixels.data());
            if (color) {
                ICONINFO made = info;
                made.hbmColor = color;
                grey = ::CreateIconIndirect(&made);
                ::DeleteObject(color);
            }
        }
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return grey;
}
