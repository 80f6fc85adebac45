/*
 * Keeps the GDI side of CMarkupFont: a memory DC holding a 300 x 300 top-down 32-bit DIB section
 * as the glyph cell, drawing white on opaque black, and one font built from the current style.
 * SetFont rebuilds that font only when a font field changed and records the cell rows its text may
 * touch, which the layout in engine/MarkupText.cpp clears after each glyph. The destructor
 * reselects the DC's original objects before deleting its own.
 */
#include "engine/MarkupFont.h"

#include <algorithm>
#include <cstring>

#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/MarkupText.h"

namespace {

// Copies a face name into the style's 32-byte field, cut on a character
// boundary so that a long name never leaves half a double-byte character.
void CopyFaceName(char (&dest)[32], const char* face) {
    // Zeroed so a copy of at most 31 bytes always ends in NUL; a 40-byte name keeps 31 bytes, or
    // 30 when the 31st would be a lone lead byte.
    char buffer[sizeof dest] = {};
    if (face != nullptr) {
        size_t length = strnlen(face, sizeof dest);
        memcpy(buffer, face, std::min(length, sizeof dest - 1));
        CutOnCharBoundary(buffer, static_cast<int>(sizeof dest - 1));
    }
    memcpy(dest, buffer, sizeof dest);
}

bool SameFace(const char* a, const char* b) {
    // At most 31 bytes are compared and null counts as empty, so a long name equals its cut copy.
    return strncmp(a, b != nullptr ? b : "", 31) == 0;
}

} // namespace

CMarkupFont::CMarkupFont() {
    m_style.color = kInitialColor;
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kCellSize;
    // A negative height makes the section top-down: cell row r starts at m_data + r * kCellSize,
    // as BlendGlyph reads it.
    info.bmiHeader.biHeight = -kCellSize; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    if (m_dc != nullptr)
        m_hBitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_data = m_hBitmap != nullptr ? static_cast<DWORD*>(bits) : nullptr;
    // Failure leaves m_data null, so IsReady answers false and nothing is blended; the DC is kept
    // for the destructor.
    if (m_hBitmap == nullptr || m_data == nullptr) {
        DWORD error = GetLastError(); // the log's file calls must not change it
        WriteLog("字体创建错误，m_hBitmap==NULL||m_data==NULL");
        m_data = nullptr;
        SetLastError(error);
        ShowLastErrorBox("字体创建");
        return;
    }
    memset(m_data, 0, sizeof(DWORD) * kCellSize * kCellSize);
    m_oldBitmap = SelectObject(m_dc, m_hBitmap);
    // White on opaque black makes every channel equal the glyph's coverage, which BlendGlyph takes
    // from the red byte.
    SetTextColor(m_dc, RGB(255, 255, 255));
    SetBkColor(m_dc, RGB(0, 0, 0));
    SetBkMode(m_dc, OPAQUE);
}

CMarkupFont::~CMarkupFont() {
    ReleaseFont();
    if (m_dc != nullptr && m_oldBitmap != nullptr)
        SelectObject(m_dc, m_oldBitmap);
    if (m_hBitmap != nullptr)
        DeleteObject(m_hBitmap);
    if (m_dc != nullptr)
        DeleteDC(m_dc);
}

void CMarkupFont::ReleaseFont() {
    if (m_font == nullptr)
        return;
    if (m_dc != nullptr && m_oldFont != nullptr)
        SelectObject(m_dc, m_oldFont);
    DeleteObject(m_font);
    m_font = nullptr;
    m_oldFont = nullptr;
}

void CMarkupFont::SetFont(int size, int weight, const char* face, int italic, int underline) {
    if (m_font != nullptr && size == m_style.size && weight == m_style.weight && italic == m_style.italic &&
        underline == m_style.underline && SameFace(m_style.faceName, face))
        return;
    ReleaseFont();
    // Held to the glyph cell's height on both sides, so that no sum of sizes
    // in the layout can overflow.
    m_style.size = std::clamp(size, -m_sizeCap, m_sizeCap);
    // A request of 500 is kept as 300 and one of -500 as -300; curSize follows as the double-byte
    // advance.
    m_style.curSize = m_style.size;
    m_style.weight = weight;
    m_style.italic = italic;
    m_style.underline = underline;
    if (face != m_style.faceName)
        CopyFaceName(m_style.faceName, face);
    m_font = CreateFont(-m_style.size, 0, 0, 0, weight, italic, underline, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, m_style.faceName);
    // Stays zero unless the metrics come back, and DrawCharacter then clears min(size, 300) rows
    // after each glyph.
    m_cellRows = 0;
    if (m_font != nullptr && m_dc != nullptr) {
        HGDIOBJ old = SelectObject(m_dc, m_font);
        m_oldFont = old;
        TEXTMETRIC metrics;
        if (GetTextMetrics(m_dc, &metrics))
            m_cellRows = std::clamp(static_cast<int>(metrics.tmHeight), 0, kCellSize);
    }
    // The single-byte advance, half the size rounded up: size 15 gives 8.
    m_halfAdvance = (m_style.size + 1) / 2;
}

void CMarkupFont::SetSize(int size) {
    SetFont(size, m_style.weight, m_style.faceName, 0, 0);
}

void CMarkupFont::SetColor(DWORD color) {
    m_style.color = color;
    m_drawColor = color;
}

void CMarkupFont::SetStyle(const TextStyle& style) {
    TextStyle copy = style; // style may be one of our own members
    SetFont(copy.size, copy.weight, copy.faceName, copy.italic, copy.underline);
    SetColor(copy.color);
    m_style = copy;
    // The size and the face as the font was made (capped, cut).
    m_style.size = std::clamp(copy.size, -m_sizeCap, m_sizeCap);
    m_style.curSize = m_style.size;
    CopyFaceName(m_style.faceName, copy.faceName);
}

void CMarkupFont::GetStyle(TextStyle* style) const {
    if (style != nullptr)
        *style = m_style;
}

int CMarkupFont::DrawSystemGlyph(const char* bytes, int count) {
    if (m_dc == nullptr)
        return 0;
    // The glyph goes at the cell's origin; GdiFlush finishes the output before the layout reads
    // m_data directly.
    TextOutA(m_dc, 0, 0, bytes, count);
    GdiFlush();
    return m_cellRows;
}
