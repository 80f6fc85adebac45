#include "client/GameUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "client/GamePaths.h"
#include "net/VxlUtil.h"

namespace {

// The rest of a colour text after its first number: what follows the first
// blank, trimmed; the same text when there is no blank.
std::string NextNumberText(const std::string& text) {
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return text;
    std::string rest = text.substr(blank + 1);
    TrimSpaces(rest.data());
    return rest.c_str();
}

struct WealthRow {
    int threshold;
    const char* title;
};

// Thresholds are 100 * 2^k, highest first.
const WealthRow kWealthTitles[] = {
    {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"}, {3276800, "大富豪"},
    {1638400, "富豪"},      {819200, "董事长"},       {409600, "副董事长"},  {204800, "董事"},
    {102400, "总裁"},       {51200, "副总裁"},        {25600, "总经理"},     {12800, "副总经理"},
    {6400, "经理"},         {3200, "副经理"},         {1600, "主管"},        {800, "副主管"},
    {400, "正式工"},        {200, "合同工"},          {100, "临时工"},       {0, "待业"},
};

// x mod m in 0 .. m - 1, also for negative x: a tiled pattern keeps its
// phase left of and above the device origin.
int PositiveMod(int x, int m) {
    const int r = x % m;
    return r < 0 ? r + m : r;
}

void FillColor(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LOGPIXELS of the screen, read once (or again after a reset). The factor
// is dpi / 96, applied in integers so that the result is exact.
struct DpiScale {
    std::mutex lock;
    bool known = false;
    int x = 96;
    int y = 96;
};

DpiScale& TheDpiScale() {
    static DpiScale scale;
    return scale;
}

int ScaleDpi(int pixels, bool horizontal) {
    DpiScale& scale = TheDpiScale();
    std::lock_guard guard(scale.lock);
    if (!scale.known) {
        HDC screen = GetDC(nullptr);
        scale.x = GetDeviceCaps(screen, LOGPIXELSX);
        scale.y = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        scale.known = true;
    }
    return static_cast<int>(static_cast<long long>(pixels) * (horizontal ? scale.x : scale.y) / 96);
}

// The program's "sound" resource of an id, or null.
LPCSTR SoundResourceBytes(UINT id) {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), "sound");
    if (!resource)
        return nullptr;
    HGLOBAL data = LoadResource(nullptr, resource);
    return data ? static_cast<LPCSTR>(LockResource(data)) : nullptr;
}

} // namespace

char* TrimSpaces(char* text) {
    if (!text)
        return text;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
    size_t start = 0;
    while (text[start] == ' ')
        ++start;
    std::memmove(text, text + start, length - start + 1);
    return text;
}

COLORREF ParseRgb(const char* text, COLORREF defaultColor) {
    if (!text || !*text)
        return defaultColor;
    const std::string greenText = NextNumberText(text);
    const std::string blueText = NextNumberText(greenText);
    const int red = std::atoi(text);
    const int green = std::atoi(greenText.c_str());
    const int blue = std::atoi(blueText.c_str());
    return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

char* GetWealthTitle(int amount, char* out, size_t outSize) {
    if (!out || outSize == 0)
        return out;
    const char* title = "负债";
    for (const WealthRow& row : kWealthTitles) {
        if (amount >= row.threshold) {
            title = row.title;
            break;
        }
    }
    CopyText(out, title, static_cast<int>(std::min<size_t>(outSize, 0x7FFFFFFF)));
    return out;
}

std::string FormatInt(int value) {
    char text[16] = {};
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void EnsureHttpPrefix(std::string& text) {
    // A secure address has its scheme already; "http://" in front would break it.
    if (strncasecmp(text.c_str(), "http://", 7) != 0 && strncasecmp(text.c_str(), "https://", 8) != 0)
        text.insert(0, "http://");
}

void DrawHLine(HDC dc, COLORREF color, int xFrom, int xTo, int y) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, xFrom, y, nullptr);
    LineTo(dc, xTo, y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF color) {
    BITMAP info = {};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        FillColor(dc, rect, color);
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    // Row by row, each cut where the pattern repeats, so that every copy but
    // those at the edges is a whole tile.
    for (int y = rect.top; y < rect.bottom;) {
        const int sourceY = PositiveMod(y, info.bmHeight);
        const int height = std::min(info.bmHeight - sourceY, static_cast<int>(rect.bottom) - y);
        for (int x = rect.left; x < rect.right;) {
            const int sourceX = PositiveMod(x, info.bmWidth);
            const int width = std::min(info.bmWidth - sourceX, static_cast<int>(rect.right) - x);
            BitBlt(dc, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
            x += width;
        }
        y += height;
    }
    SelectObject(source, old);
    DeleteDC(source);
}

void TransparentBlitKeyed(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                          int sourceY, COLORREF keyColor) {
    if (width <= 0 || height <= 0)
        return;
    // A copy of the source area.
    HDC copyDc = CreateCompatibleDC(destination);
    HBITMAP copy = CreateCompatibleBitmap(destination, width, height);
    HGDIOBJ oldCopy = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);

    // The mask: white where the copy has the key colour.
    HDC maskDc = CreateCompatibleDC(destination);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    SetBkColor(copyDc, keyColor);
    BitBlt(maskDc, 0, 0, width, height, copyDc, 0, 0, SRCCOPY);

    // The key colour blacked out of the copy.
    SetBkColor(copyDc, RGB(0, 0, 0));
    SetTextColor(copyDc, RGB(255, 255, 255));
    BitBlt(copyDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);

    // The destination blacked out where the copy is drawn, then the copy.
    const COLORREF oldBk = SetBkColor(destination, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(destination, RGB(0, 0, 0));
    BitBlt(destination, x, y, width, height, maskDc, 0, 0, SRCAND);
    BitBlt(destination, x, y, width, height, copyDc, 0, 0, SRCPAINT);
    SetBkColor(destination, oldBk);
    SetTextColor(destination, oldText);

    SelectObject(maskDc, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDc);
    SelectObject(copyDc, oldCopy);
    DeleteObject(copy);
    DeleteDC(copyDc);
}

SIZE GetTextSize(HDC dc, HFONT font, const char* text) {
    SIZE size = {};
    if (!text)
        return size;
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(dc, old);
    return size;
}

int ScaleDpiX(int pixels) {
    return ScaleDpi(pixels, true);
}

int ScaleDpiY(int pixels) {
    return ScaleDpi(pixels, false);
}

void ResetDpiScaleForTests() {
    DpiScale& scale = TheDpiScale();
    std::lock_guard guard(scale.lock);
    scale.known = false;
}

void PlaySoundResource(UINT id) {
    PlaySoundResourceEx(id, SND_ASYNC | SND_NOSTOP);
}

void PlaySoundResourceEx(UINT id, UINT flags) {
    if (LPCSTR wave = SoundResourceBytes(id))
        sndPlaySound(wave, flags | SND_NODEFAULT | SND_MEMORY);
}

void PlayPlatformSound(const char* subFolder, const char* file, UINT flags) {
    PlaySound(GetPlatformSoundPath(subFolder, file).c_str(), nullptr, flags | SND_FILENAME);
}
