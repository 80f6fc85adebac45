#pragma once
// Glyph sources for the markup tests, whose glyphs are the same on every
// machine, and a pixel target that can be compared with a golden PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/MarkupFont.h"
#include "platform/gdi/ImageFile.h"
#include "platform/imaging/Picture.h"
#include "platform/win.h"

namespace markup_test {

// One drawn character: what the font asked for and where its marker landed.
struct DrawnGlyph {
    std::string text;
    TextStyle style;
    int x = -1;
    int top = -1;
    DWORD color = 0; // 0x00RRGGBB as it reached the target
};

// Marks each glyph by a single pixel at the cell's top-left corner whose
// coverage is the glyph's number + 1, so that a drawing can be read back into
// the list of characters with their positions and colours (up to 255 glyphs).
class MarkerGlyphSource : public MarkupGlyphSource {
public:
    int DrawGlyph(const TextStyle& style, const char* bytes, int count, DWORD* cell, int) override {
        DrawnGlyph glyph;
        glyph.text.assign(bytes, static_cast<size_t>(count));
        glyph.style = style;
        glyphs.push_back(glyph);
        cell[0] = static_cast<DWORD>(glyphs.size() & 0xFF) << 16;
        return 1;
    }
    std::vector<DrawnGlyph> glyphs;
};

// A glyph is a block as wide as its advance less one and as tall as the size,
// with a diagonal notch, and a line under it when underlined: a layout can be
// seen in a picture without any font.
class BlockGlyphSource : public MarkupGlyphSource {
public:
    int DrawGlyph(const TextStyle& style, const char* bytes, int count, DWORD* cell, int cellSize) override {
        int height = std::min(style.size, cellSize);
        int width = std::min(count == 2 ? style.curSize : (style.size + 1) / 2, cellSize) - 1;
        DWORD ink = style.weight >= 700 ? 0xFF0000 : 0xB00000;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                bool notch = (c + r + static_cast<unsigned char>(bytes[0])) % 5 == 0;
                bool slanted = style.italic != 0 && c < (height - r) / 4;
                cell[r * cellSize + c] = notch || slanted ? 0x400000 : ink;
            }
        if (style.underline != 0 && height > 0)
            for (int c = 0; c < width; ++c)
                cell[(height - 1) * cellSize + c] = 0xFF0000;
        return height;
    }
};

// A 32-bit target (0xAARRGGBB), transparent at first.
struct Target {
    Target(int w, int h, DWORD fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    int width;
    int height;
    std::vector<DWORD> pixels;
};

// Draws with a marker source and reads the markers back into the glyph list.
inline std::vector<DrawnGlyph> DrawTraced(CMarkupFont& font, Target& target, int x, int y, const char* text) {
    MarkerGlyphSource source;
    font.SetGlyphSource(&source);
    font.DrawMarkupText(target.pixels.data(), target.width, target.height, x, y, text);
    font.SetGlyphSource(nullptr);
    for (int row = 0; row < target.height; ++row)
        for (int col = 0; col < target.width; ++col) {
            DWORD pixel = target.At(col, row);
            size_t mark = pixel >> 24;
            if (mark == 0 || mark > source.glyphs.size())
                continue;
            DrawnGlyph& glyph = source.glyphs[mark - 1];
            glyph.x = col;
            glyph.top = row;
            glyph.color = pixel & 0xFFFFFF;
        }
    return source.glyphs;
}

// The characters of a drawing in order, as one string.
inline std::string Joined(const std::vector<DrawnGlyph>& glyphs) {
    std::string text;
    for (const DrawnGlyph& glyph : glyphs)
        text += glyph.text;
    return text;
}

// The default style of the engine's shared font.
inline TextStyle DefaultStyle(int size = 20) {
    TextStyle style;
    strcpy(style.faceName, "宋体");
    style.color = 0x00FF00;
    style.size = size;
    style.curSize = size;
    style.weight = 400;
    style.wrap = 1;
    return style;
}

// A target pixel over white, as the pictures show it (0x00RRGGBB).
inline DWORD OverWhite(DWORD pixel) {
    DWORD alpha = pixel >> 24;
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        DWORD channel = (pixel >> shift) & 0xFF;
        out |= ((channel * alpha + 255 * (255 - alpha)) / 255) << shift;
    }
    return out;
}

// Writes the target as an opaque PNG, over white.
inline bool SavePng(const Target& target, const std::string& path) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = target.width;
    info.bmiHeader.biHeight = -target.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr)
        return false;
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < target.pixels.size(); ++i)
        out[i] = OverWhite(target.pixels[i]);
    bool saved = platform::gdi::SaveBitmapPng(bitmap, path);
    DeleteObject(bitmap);
    return saved;
}

// Compares the target (as SavePng writes it) with tests/engine/golden/name;
// on a difference the actual picture is written beside the test binary.
inline void ExpectGolden(const Target& target, const std::string& name) {
    const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/" + name;
    std::ifstream in(golden, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::imaging::Picture expected;
    bool loaded = !bytes.empty() &&
                  expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png) &&
                  expected.Width() == static_cast<uint32_t>(target.width) &&
                  expected.Height() == static_cast<uint32_t>(target.height);
    int differences = 0;
    if (loaded)
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                DWORD want = OverWhite(target.At(x, y));
                DWORD got = expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF;
                differences += want != got;
            }
    if (!loaded || differences > 0) {
        std::string actual = name.substr(0, name.rfind('.')) + ".actual.png";
        SavePng(target, actual);
        ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture " + golden)
                      << "; the actual picture is " << actual;
    }
}

} // namespace markup_test
