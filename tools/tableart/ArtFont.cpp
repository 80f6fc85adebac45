/*
 * Wraps one FreeType face for drawing text into an ArtCanvas. Impl owns the library and face. The
 * constructor opens both; a failure leaves them null, Ok reports false, and the drawing calls
 * return early or give empty results. The destructor closes whatever was opened. Each call sets
 * the pixel size on the shared face before loading glyphs. DrawFitted measures a line at a
 * reference size, works out the size that fits the box, renders again and blends the result
 * centred. CharCell places a single glyph in a cell whose baseline sits at the font's ascent.
 */
#include "tools/tableart/ArtFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace tableart {

struct ArtFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

// One line of text rendered into coverage bytes, cropped to its ink.
struct Ink {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

Ink RenderLine(FT_Face face, const std::u32string& text, int pixelSize, double embolden) {
    // The size is set on each call because the face is shared with CharCell.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    struct Placed {
        int left, top, width, height;
        std::vector<uint8_t> bits;
    };
    std::vector<Placed> glyphs;
    int pen = 0;
    for (char32_t ch : text) {
        // Characters that fail to load or render are skipped and do not move the pen. Kerning is
        // not applied.
        if (FT_Load_Char(face, ch, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        if (embolden > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(embolden * 64));
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        // left is the pen plus the glyph's bearing. top is minus bitmap_top, so rows count
        // downward from the baseline.
        Placed g{pen + face->glyph->bitmap_left, -face->glyph->bitmap_top, static_cast<int>(bm.width),
                 static_cast<int>(bm.rows), {}};
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col)
                g.bits.push_back(bm.buffer[row * bm.pitch + col]);
        glyphs.push_back(std::move(g));
        // The advance is in 26.6 units. Shifting by 6 truncates it to whole pixels.
        pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
    // If no pixel has any coverage, for example a line of spaces, right stays ≤ left and the Ink
    // comes back empty.
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (const Placed& g : glyphs) {
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.bits[y * g.width + x]) {
                    left = std::min(left, g.left + x);
                    right = std::max(right, g.left + x + 1);
                    top = std::min(top, g.top + y);
                    bottom = std::max(bottom, g.top + y + 1);
                }
    }
    Ink ink;
    if (right <= left)
        return ink;
    ink.width = right - left;
    ink.height = bottom - top;
    ink.coverage.assign(static_cast<size_t>(ink.width) * ink.height, 0);
    for (const Placed& g : glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                int ox = g.left + x - left, oy = g.top + y - top;
                if (ox < 0 || oy < 0 || ox >= ink.width || oy >= ink.height)
                    continue;
                uint8_t& c = ink.coverage[oy * ink.width + ox];
                // Where glyphs overlap, each byte keeps the larger coverage rather than the sum,
                // so it cannot go past 255.
                c = std::max(c, g.bits[y * g.width + x]);
            }
    return ink;
}

}  // namespace

ArtFont::ArtFont(const char* path) : m_impl(std::make_unique<Impl>()), m_path(path) {
    if (FT_Init_FreeType(&m_impl->library) != 0) {
        m_impl->library = nullptr;
        return;
    }
    if (FT_New_Face(m_impl->library, path, 0, &m_impl->face) != 0)
        m_impl->face = nullptr;
}

ArtFont::~ArtFont() {
    if (m_impl->face)
        FT_Done_Face(m_impl->face);
    if (m_impl->library)
        FT_Done_FreeType(m_impl->library);
}

bool ArtFont::Ok() const { return m_impl->face != nullptr; }

void ArtFont::DrawFitted(ArtCanvas& canvas, const std::u32string& text, double left, double top, double width,
                         double height, uint32_t argb, double embolden) const {
    if (!Ok() || text.empty() || width < 1 || height < 1)
        return;
    // Measure at a reference size, then render at the size whose ink fits.
    constexpr int kReference = 64;
    // The probe is emboldened in proportion to the reference size against the box height, which
    // approximates the stroke width the final render will have. For example, box height 32 and
    // embolden 2 give 4 pixels at size 64.
    Ink probe = RenderLine(m_impl->face, text, kReference, embolden * kReference / std::max(height, 1.0));
    if (probe.width == 0)
        return;
    // For example, probe ink 200 × 50 in a 100 × 40 box gives min(0.5, 0.8) = 0.5 and size 32. The
    // size never goes below 4.
    double scale = std::min(width / probe.width, height / probe.height);
    int size = std::max(4, static_cast<int>(std::floor(kReference * scale)));
    Ink ink = RenderLine(m_impl->face, text, size, embolden);
    // The ink is centred and rounded to whole pixels. Blend drops any pixel that falls outside the
    // canvas.
    int ox = static_cast<int>(std::lround(left + (width - ink.width) / 2));
    int oy = static_cast<int>(std::lround(top + (height - ink.height) / 2));
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (uint8_t c = ink.coverage[y * ink.width + x])
                canvas.Blend(ox + x, oy + y, argb, c / 255.0);
}

ArtFont::Cell ArtFont::CharCell(char32_t ch, int pixelSize) const {
    Cell cell;
    FT_Face face = m_impl->face;
    if (!Ok() || pixelSize < 1)
        return cell;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // Glyph index 0 means the font lacks the character, so an empty cell comes back instead of the
    // font's missing-glyph shape.
    if (FT_Get_Char_Index(face, ch) == 0 || FT_Load_Char(face, ch, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return cell;
    cell.width = static_cast<int>(face->glyph->advance.x >> 6);
    cell.height = pixelSize;
    cell.coverage.assign(static_cast<size_t>(cell.width) * cell.height, 0);
    // The ascender is in 26.6 units. Row ascent becomes the baseline, and ink below the cell or
    // past the advance is clipped.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            int x = face->glyph->bitmap_left + static_cast<int>(col);
            int y = ascent - face->glyph->bitmap_top + static_cast<int>(row);
            if (x >= 0 && y >= 0 && x < cell.width && y < cell.height)
                cell.coverage[static_cast<size_t>(y) * cell.width + x] = bm.buffer[row * bm.pitch + col];
        }
    return cell;
}

}  // namespace tableart
