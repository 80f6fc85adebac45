#pragma once
// Glyphs for the drawing layer through FreeType and fontconfig. A font is
// realised from its LOGFONT: the face "宋体" (and its usual aliases) is AR PL
// UMing, any face that fontconfig does not know by that exact name falls back
// to WenQuanYi Zen Hei, and so does every character that the chosen face
// lacks. Bold and italic are synthesised when the face has no such style.
//
// The cell of a font is its em square: a font of height -h (or h) is h pixels
// high with no internal leading, so that a glyph drawn at the top of a cell
// stays within h rows, as the engine's glyph cache expects.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

struct Glyph {
    int advance = 0;
    // Offset of the coverage bitmap from the pen: columns right of it and rows
    // above the baseline to the bitmap's top row.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width x height, 0 (none) to 255 (full)
};

class FontEngine;

class RealizedFont {
public:
    int EmHeight() const { return m_em; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_em - m_ascent; }
    int Height() const { return m_em; }
    int AveCharWidth() const { return m_aveCharWidth; }
    int MaxCharWidth() const { return m_maxCharWidth; }
    int Weight() const { return m_weight; }
    bool Italic() const { return m_italic; }
    const std::string& FamilyName() const { return m_family; }

    // The glyph of a character. The caller holds FontEngine::Lock() for as long
    // as it uses the answer.
    const Glyph& GetGlyph(char32_t c);
    // Drops the cached glyphs when there are too many; call with the lock held
    // before a text operation, never while glyph references are in use.
    void TrimCache();

private:
    friend class FontEngine;
    struct FaceSize;
    Glyph Render(char32_t c);

    int m_em = 12;
    int m_ascent = 11;
    int m_aveCharWidth = 6;
    int m_maxCharWidth = 12;
    int m_weight = FW_NORMAL;
    bool m_bold = false;
    bool m_italic = false;
    std::string m_family;
    std::shared_ptr<FaceSize> m_primary;
    std::shared_ptr<FaceSize> m_fallback;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

class FontEngine {
public:
    static FontEngine& Instance();

    // The realised font of a LOGFONT (shared between fonts of equal face,
    // size, weight and slant).
    std::shared_ptr<RealizedFont> Realize(const LOGFONT& font);
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_lock); }

    struct Impl;

private:
    FontEngine();
    std::mutex m_lock;
    std::unique_ptr<Impl> m_impl;
};

// The family a face name resolves to (UTF-8), for tests and logs.
std::string ResolvedFamily(const char* gbkFaceName);

} // namespace platform::gdi
