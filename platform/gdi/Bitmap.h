#pragma once
// Bitmaps: every bitmap keeps 32-bit pixels; its declared depth (1 for masks,
// the display's depth for compatible bitmaps, 32 for DIB sections) only shapes
// what GetObject, GetBitmapBits and SetBitmapBits see. A 1-bit bitmap holds
// black (0) and white (0x00FFFFFF) pixels only.

#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class Bitmap : public GdiObject {
public:
    // bitsPixel: 1, 16, 24 or 32. A DIB section may be stored bottom-up.
    Bitmap(int width, int height, int bitsPixel, bool dibSection = false, bool bottomUp = false);

    static std::shared_ptr<Bitmap> FromSurface(Surface surface, int bitsPixel, bool dibSection = false);

    Surface& Pixels() { return m_surface; }
    const Surface& Pixels() const { return m_surface; }
    int Width() const { return m_surface.Width(); }
    int Height() const { return m_surface.Height(); }
    bool IsValid() const { return !m_surface.IsEmpty(); }
    int BitsPixel() const { return m_bitsPixel; }
    bool IsMono() const { return m_bitsPixel == 1; }
    bool IsDibSection() const { return m_dibSection; }
    // Bytes per row in the declared depth, rounded up to 16 bits.
    int WidthBytes() const;

    // The memory device context the bitmap is selected into (null when none).
    void* SelectedInto() const { return m_selectedInto; }
    void SetSelectedInto(void* dc) { m_selectedInto = dc; }

    // The rows in the declared depth, top row first (GetBitmapBits).
    std::vector<uint8_t> PackBits() const;
    // Fills the rows from bytes in the declared depth; answers the bytes used.
    size_t UnpackBits(const uint8_t* bits, size_t size);

    // The BITMAP record of GetObject.
    BITMAP Describe() const;

private:
    Surface m_surface;
    int m_bitsPixel = 32;
    bool m_dibSection = false;
    void* m_selectedInto = nullptr;
};

std::shared_ptr<Bitmap> FindBitmap(HBITMAP bitmap);
HBITMAP AddBitmap(std::shared_ptr<Bitmap> bitmap);
// The 1 x 1 monochrome bitmap that a new memory device context starts with.
std::shared_ptr<Bitmap> DefaultBitmap();

// Depth of the display (BITSPIXEL), which compatible bitmaps take.
int DisplayBitsPixel();

} // namespace platform::gdi

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Only 32-bit sections; the caller's BITMAPINFO must describe width, height
// (negative for top-down rows) and biBitCount 32.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
// Device-independent rows (1, 4, 8, 16, 24 or 32 bits; 4 and 8 only for
// SetDIBits) between a bitmap and the caller; with no bits, GetDIBits fills in
// the header (size of the image) only.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
