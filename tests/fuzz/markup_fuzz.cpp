// The markup text drawer on arbitrary bytes: a drawing stays inside its
// target, measuring ends, the style keeps its limits, and label fitting
// shortens text only in place.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MarkupFont.h"
#include "engine/MarkupText.h"

namespace {

// Takes the caller's line by default, so a failed check names the line of the Check call rather
// than this one.
void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        fprintf(stderr, "check failed on line %d\n", line);
        __builtin_trap();
    }
}

// Fills the whole cell width and the glyph's rows, so that a glyph reaching
// outside the target would write outside it.
class FullCellSource : public MarkupGlyphSource {
public:
    int DrawGlyph(const TextStyle& style, const char*, int, DWORD* cell, int cellSize) override {
        // Clamps the rows to 0..cellSize; for example, size 50 with cellSize 32 paints 32 rows,
        // which is 1024 pixels.
        int rows = style.size < 0 ? 0 : (style.size > cellSize ? cellSize : style.size);
        for (int i = 0; i < rows * cellSize; ++i)
            cell[i] = 0x800000;
        return rows;
    }
};

void CheckStyle(const TextStyle& style) {
    // The face name must keep a terminating NUL inside its array.
    Check(memchr(style.faceName, '\0', sizeof style.faceName) != nullptr);
    Check(style.size <= CMarkupFont::kCellSize);
}

// Fills the words around the target; kGuardPixels of them sit on each side.
constexpr DWORD kGuard = 0x5A5A5A5A;
constexpr int kGuardPixels = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6)
        return 0;
    // Width comes out as 1..96 and height as 1..64, so width*height is at most 6144. x and y read
    // as signed, so 0xF0 gives -16, which puts the text partly outside.
    const int width = 1 + data[0] % 96;
    const int height = 1 + data[1] % 64;
    const int x = static_cast<int8_t>(data[2]);
    const int y = static_cast<int8_t>(data[3]);
    const int fontSize = data[4] % 40;
    const int wrap = data[5] & 1;
    std::string text(reinterpret_cast<const char*>(data + 6), size - 6);
    text.resize(strnlen(text.c_str(), text.size()));

    // Kept across inputs; the style is set again on each run.
    static FullCellSource source;
    static CMarkupFont font;
    TextStyle style;
    strcpy(style.faceName, "宋体");
    style.size = fontSize;
    style.weight = 400;
    style.wrap = wrap;
    font.SetStyle(style);
    font.SetGlyphSource(&source);

    std::vector<DWORD> memory(static_cast<size_t>(width * height + 2 * kGuardPixels), kGuard);
    DWORD* pixels = memory.data() + kGuardPixels;
    std::fill(pixels, pixels + width * height, 0u);
    font.DrawMarkupText(pixels, width, height, x, y, text.c_str());
    // Any write outside the target changes a guard word on one side or the other.
    for (int i = 0; i < kGuardPixels; ++i) {
        Check(memory[static_cast<size_t>(i)] == kGuard);
        Check(memory[memory.size() - 1 - static_cast<size_t>(i)] == kGuard);
    }
    CheckStyle(font.Style());

    int measuredWidth = 0, measuredHeight = 0;
    font.MeasureMarkupText(x, y, text.c_str(), &measuredWidth, &measuredHeight);
    CheckStyle(font.Style());

    std::vector<char> label(text.begin(), text.end());
    label.push_back('\0');
    TextStyle fitted = style;
    // Both margins fall in 0..7. When data[4] % 3 is 0, FitLabel gets 0 instead of fontSize.
    FitLabel(width, height, label.data(), &fitted, data[2] % 8, data[3] % 8, data[4] % 3 == 0 ? 0 : fontSize);
    Check(strlen(label.data()) <= text.size());
    return 0;
}
