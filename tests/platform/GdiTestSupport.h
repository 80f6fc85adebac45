#pragma once
// Helpers of the drawing tests: a memory device context with a 32-bit bitmap,
// and pictures of its pixels as rows of characters.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win.h"

namespace gdi_test {

// A memory device context with a width x height 32-bit bitmap selected.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255), int bitsPixel = 32)
        : m_width(width), m_height(height) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bitsPixel), nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~MemoryCanvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void Fill(COLORREF color) {
        auto bitmap = platform::gdi::FindBitmap(m_bitmap);
        uint32_t pixel = platform::gdi::PixelFromColorRef(color);
        if (bitmap->IsMono())
            pixel = (pixel & 0xFFFFFF) ? 0xFFFFFF : 0;
        bitmap->Pixels().Fill(pixel);
    }
    // The colour at (x, y), alpha byte dropped.
    COLORREF At(int x, int y) const {
        auto bitmap = platform::gdi::FindBitmap(m_bitmap);
        return platform::gdi::ColorRefFromPixel(bitmap->Pixels().At(x, y)) & 0xFFFFFF;
    }
    uint32_t Raw(int x, int y) const { return platform::gdi::FindBitmap(m_bitmap)->Pixels().At(x, y); }

    // One character per pixel, rows joined by '\n', from a colour legend;
    // colours not in the legend show as '?'.
    std::string Picture(const std::map<COLORREF, char>& legend) const {
        std::string out;
        for (int y = 0; y < m_height; ++y) {
            if (y)
                out += '\n';
            for (int x = 0; x < m_width; ++x) {
                auto it = legend.find(At(x, y));
                out += it == legend.end() ? '?' : it->second;
            }
        }
        return out;
    }
    // Pixels whose colour differs from the background.
    int CountNot(COLORREF background) const {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += At(x, y) != background;
        return n;
    }
    // Bounding box of the pixels that differ from the background (empty when none).
    RECT InkBox(COLORREF background) const {
        RECT box = {m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Rows given one string per row, joined as MemoryCanvas::Picture joins them.
inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* row : rows) {
        if (!out.empty())
            out += '\n';
        out += row;
    }
    return out;
}

// The common legend: white '.', black '#', red 'r', green 'g', blue 'b'.
inline const std::map<COLORREF, char>& Legend() {
    static const std::map<COLORREF, char> legend = {{RGB(255, 255, 255), '.'},
                                                    {RGB(0, 0, 0), '#'},
                                                    {RGB(255, 0, 0), 'r'},
                                                    {RGB(0, 255, 0), 'g'},
                                                    {RGB(0, 0, 255), 'b'}};
    return legend;
}

// Selects an object for the lifetime of the guard.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(m_dc, m_old); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace gdi_test
