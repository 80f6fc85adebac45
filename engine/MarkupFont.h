#pragma once
// The engine's text drawer: marked-up GBK text rasterised one character at a
// time into a 300 x 300 glyph cell and blended in the text colour into a
// 32-bit pixel buffer (planes, the overlay, button labels). Also measures such
// text; FitLabel (engine/MarkupText.h) fits a short label into a box.
#include <string>
#include <vector>

#include "platform/win.h"

// A text style, copied as a block between fonts and planes (19 words).
struct TextStyle {
    char faceName[32] = {}; // NUL-terminated, at most 31 bytes
    DWORD color = 0;        // 0x00BBGGRR
    int size = 0;           // character height in pixels
    int curSize = 0;        // equals size after every font change: a double-byte advance
    int weight = 0;         // 400 normal, 700 bold
    int pitch = 0;          // extra pixels between characters (twice before a double-byte one)
    int rowSpace = 0;       // extra pixels between lines
    int leftMargin = 0;     // the smallest x at which a line starts
    int rightMargin = 0;    // pixels kept free at the right edge
    int wrap = 0;           // nonzero: continue on the next line at the right edge
    int underline = 0;
    int italic = 0;
};

// Renders one character white on black into the glyph cell (0x00RRGGBB pixels,
// red = coverage) with its cell's top-left corner at (0, 0). Answers the number
// of cell rows it may have written, so that exactly those are cleared again.
// The font's own source draws with the platform's text output; tests inject a
// source whose glyphs are the same on every machine.
class MarkupGlyphSource {
public:
    virtual ~MarkupGlyphSource() = default;
    virtual int DrawGlyph(const TextStyle& style, const char* bytes, int count, DWORD* cell, int cellSize) = 0;
};

class CMarkupFont {
public:
    static constexpr int kCellSize = 300;           // the glyph cell is kCellSize x kCellSize
    static constexpr DWORD kInitialColor = 0xFF7D327D;
    static constexpr int kTagLimit = 256;           // a tag's ">" must follow within this many bytes

    CMarkupFont();
    ~CMarkupFont();
    CMarkupFont(const CMarkupFont&) = delete;
    CMarkupFont& operator=(const CMarkupFont&) = delete;

    void SetFont(int size, int weight, const char* face, int italic, int underline);
    void SetSize(int size);
    void SetColor(DWORD color);
    void SetStyle(const TextStyle& style);
    void GetStyle(TextStyle* style) const;
    const TextStyle& Style() const { return m_style; }

    // Draws text into width x height pixels (0xAARRGGBB); (x, y) is the
    // top-left corner of the first line. Defined in engine/MarkupText.cpp.
    void DrawMarkupText(DWORD* pixels, int width, int height, int x, int y, const char* text);
    // The size the text would take when drawn at (x, y): the largest x reached
    // (right margin included) and the last line's baseline.
    void MeasureMarkupText(int x, int y, const char* text, int* width, int* height);

    // Null restores the font's own source (the platform's text output).
    void SetGlyphSource(MarkupGlyphSource* source) { m_glyphSource = source; }
    // The texts of the "script" tags met so far, lower-cased.
    const std::vector<std::string>& ScriptList() const { return m_scripts; }
    int ScriptIndex() const { return m_scriptIndex; }
    // Whether the glyph cell could be made; without it nothing is drawn.
    bool IsReady() const { return m_data != nullptr; }

private:
    // Layout (engine/MarkupText.cpp).
    enum class Step { Continue, Stop, Done };
    void RunLayout(const char* text);
    Step ReadCharacter(const char* text);
    Step PlaceCharacter(int advance, int count, int pitchCount);
    Step AfterTag();
    void LineBreak();
    void DrawCharacter(int advance, int count, int top);
    void BlendGlyph(int advance, int top);
    void ClearCellRows(int rows);
    bool ReadTag(const char* text, int pos, int* tagEnd);
    bool ApplyTag(char* tag);
    bool ApplyAttribute(const std::string& key, const std::string& value);
    void StopEarly();

    int DrawSystemGlyph(const char* bytes, int count);
    void ReleaseFont();

    int m_halfAdvance = 0;
    TextStyle m_style;
    TextStyle m_savedStyle; // the style at the drawing's start; its colour is what "/color" restores
    HDC m_dc = nullptr;
    HBITMAP m_hBitmap = nullptr;
    DWORD* m_data = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    int m_halfRow = kCellSize / 2;
    int m_sizeCap = kCellSize;
    int m_clearBytes = 90000;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    int m_cellRows = 0; // rows the current font's text output may touch
    DWORD m_drawColor = kInitialColor;

    // Drawing state.
    const char* m_text = nullptr;
    DWORD* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_x = 0;
    int m_y = 0;
    int m_lineHeight = 0;
    int m_baseY = 0;
    int m_pos = 0;
    int m_lineStartPos = 0;
    int m_lineStartX = 0;
    int m_secondPass = 0;
    int m_measureOnly = 0;
    TextStyle m_lineStartStyle;
    int m_maxX = 0;
    int m_finalBaseY = 0;

    std::vector<std::string> m_scripts;
    int m_scriptIndex = -1;

    MarkupGlyphSource* m_glyphSource = nullptr; // not owned
};
