#include "table/ScreenCapture.h"

#include <cstddef>
#include <vector>

#include "engine/EngineLog.h"
#include "platform/win.h"
#include "table/JpegFile.h"

namespace {

// Larger screens than this are taken for a broken display setting.
constexpr int kMaxScreenSide = 16384;

// A 5-bit channel on 8 bits: 0 stays 0, 31 becomes 255, and v between them
// 8 v + 8, so that the steps are even and white stays white.
BYTE ExpandFiveBits(unsigned v) {
    if (v == 0)
        return 0;
    if (v >= 31)
        return 255;
    return static_cast<BYTE>(8 * v + 8);
}

// The depth the pixels are read with: the screen's own where it has one of
// the layouts below, else 32 bits (the layer converts).
int ReadDepth(int screenDepth) {
    return screenDepth == 16 || screenDepth == 24 || screenDepth == 32 ? screenDepth : 32;
}

// One device-independent row (bottom-up order kept) as red, green, blue.
void ConvertRow(const BYTE* in, BYTE* out, int width, int depth) {
    for (int x = 0; x < width; ++x, out += 3) {
        switch (depth) {
        case 16: {
            const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
            out[0] = ExpandFiveBits((v >> 10) & 31);
            out[1] = ExpandFiveBits((v >> 5) & 31);
            out[2] = ExpandFiveBits(v & 31);
            break;
        }
        case 24:
            out[0] = in[3 * x + 2];
            out[1] = in[3 * x + 1];
            out[2] = in[3 * x];
            break;
        default:
            out[0] = in[4 * x + 2];
            out[1] = in[4 * x + 1];
            out[2] = in[4 * x];
            break;
        }
    }
}

// The bitmap's rows, bottom first, as red, green, blue bytes.
bool ReadRgbRows(HDC dc, HBITMAP bitmap, int width, int height, int screenDepth, std::vector<BYTE>& rgb) {
    const int depth = ReadDepth(screenDepth);
    const size_t rowBytes = (static_cast<size_t>(width) * depth + 31) / 32 * 4;
    std::vector<BYTE> rows(rowBytes * static_cast<size_t>(height));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    info.bmiHeader.biCompression = BI_RGB;
    if (::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS) != height)
        return false;
    const size_t outRow = static_cast<size_t>(width) * 3;
    rgb.assign(outRow * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        ConvertRow(rows.data() + rowBytes * y, rgb.data() + outRow * y, width, depth);
    return true;
}

} // namespace

BOOL CaptureScreenToJpeg(const char* path, int quality, BOOL* screenRead) {
    if (screenRead != nullptr)
        *screenRead = FALSE;
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) {
        WriteLog("截图失败:无法取得屏幕");
        return 0;
    }
    const int width = ::GetDeviceCaps(screen, HORZRES);
    const int height = ::GetDeviceCaps(screen, VERTRES);
    const int depth = ::GetDeviceCaps(screen, BITSPIXEL);
    if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide) {
        WriteLog("截图失败:屏幕大小错误(%dx%d)", width, height);
        ::ReleaseDC(nullptr, screen);
        return 0;
    }
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    std::vector<BYTE> rgb;
    bool read = false;
    if (memory != nullptr && bitmap != nullptr) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        const BOOL copied = ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        // The rows are read from a bitmap that no context holds.
        ::SelectObject(memory, old);
        read = copied && ReadRgbRows(memory, bitmap, width, height, depth, rgb);
    }
    if (bitmap != nullptr)
        ::DeleteObject(bitmap);
    if (memory != nullptr)
        ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (!read) {
        WriteLog("截图失败:无法读取屏幕(%dx%d,%d位)", width, height, depth);
        return 0;
    }
    if (screenRead != nullptr)
        *screenRead = TRUE;
    return JpegFile::SaveRgb(path, rgb.data(), width, height, quality);
}
