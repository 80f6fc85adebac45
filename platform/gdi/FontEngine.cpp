/*
 * Turns a LOGFONT into a RealizedFont whose glyphs FreeType renders as 8-bit coverage bitmaps.
 * Impl resolves a face name through fontconfig to a file and index, opens each file once, and
 * gives every realised font its own FT_Size on the shared face. Realize caches its results by
 * file, index, em, bold and italic, so equal fonts share one object and one glyph cache. Glyphs
 * are rendered on first use from the primary face, or else from the fallback face, with bold and
 * slant synthesised. All of this shared state is guarded by FontEngine's single mutex.
 */
#include "platform/gdi/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/base/Gbk.h"
#include "platform/base/LeakChecker.h"

namespace platform::gdi {

namespace {

constexpr const char* kSongFamily = "AR PL UMing CN";
constexpr const char* kFallbackFamily = "WenQuanYi Zen Hei";
// TrimCache empties a font's glyph cache once it holds more than kMaxCachedGlyphs entries; Realize
// clamps larger heights down to kMaxEm pixels.
constexpr size_t kMaxCachedGlyphs = 4096;
constexpr int kMaxEm = 1000;

// The names under which client code asks for the song face (compared as the
// caller's bytes, in the same narrow encoding as these literals).
bool IsSongAlias(const std::string& raw) {
    // Only ASCII letters are lowered, so every other byte must match exactly.
    static const char* const kAliases[] = {"宋体", "新宋体", "simsun", "nsimsun", "ms song", "宋体-18030"};
    std::string lower = raw;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const char* alias : kAliases)
        if (lower == alias)
            return true;
    return false;
}

// Whole-string equality that ignores case for ASCII letters only; a name that is a prefix of the
// other does not match.
bool SameFamily(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

struct FaceRef {
    std::string file;
    int index = 0;
    std::string family;
    // Ordering uses only file and index, so two family names that lead to the same face share one
    // FT_Face.
    bool operator<(const FaceRef& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

} // namespace

struct RealizedFont::FaceSize {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
};

struct FontEngine::Impl {
    FT_Library library = nullptr;
    bool fontconfigReady = false;
    // Failed opens are kept as null, so a bad file is not retried.
    std::map<FaceRef, FT_Face> faces;
    // Misses are cached too, so fontconfig is asked only once for each name.
    std::map<std::string, std::pair<bool, FaceRef>> resolved;
    std::map<std::tuple<std::string, int, int, bool, bool>, std::shared_ptr<RealizedFont>> fonts;

    // The face fontconfig holds under exactly this family name.
    bool Lookup(const std::string& family, FaceRef& out) {
        auto cached = resolved.find(family);
        if (cached != resolved.end()) {
            out = cached->second.second;
            return cached->second.first;
        }
        bool found = false;
        if (fontconfigReady) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // FcFontMatch answers the closest font even for unknown names. The match counts only
            // when one of its family names equals the request; otherwise Resolve goes on to the
            // fallback family.
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            if (match && result == FcResultMatch) {
                FcChar8* name = nullptr;
                for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
                    if (SameFamily(reinterpret_cast<const char*>(name), family.c_str())) {
                        found = true;
                        break;
                    }
                }
                FcChar8* file = nullptr;
                int index = 0;
                if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                    FcPatternGetInteger(match, FC_INDEX, 0, &index);
                    out.file = reinterpret_cast<const char*>(file);
                    out.index = index;
                    out.family = family;
                } else {
                    found = false;
                }
            }
            if (match)
                FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
        resolved[family] = {found, out};
        return found;
    }

    bool Resolve(const std::string& rawFace, FaceRef& out) {
        // An empty name or a song alias maps to the song family; any other name is converted from
        // GBK to UTF-8 before lookup.
        std::string family =
            rawFace.empty() || IsSongAlias(rawFace) ? std::string(kSongFamily) : platform::GbkToUtf8(rawFace);
        if (Lookup(family, out))
            return true;
        return Lookup(kFallbackFamily, out);
    }

    FT_Face OpenFace(const FaceRef& ref) {
        auto it = faces.find(ref);
        if (it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (!library || FT_New_Face(library, ref.file.c_str(), ref.index, &face) != 0)
            face = nullptr;
        // The Unicode charmap lets FT_Get_Char_Index take code points directly.
        if (face)
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        faces[ref] = face;
        return face;
    }

    // Each realised font gets its own FT_Size, so fonts of different ems can share one FT_Face.
    // Render must activate the size before it loads a glyph. Answers null on any failure, which
    // leaves the font without that face.
    std::shared_ptr<RealizedFont::FaceSize> MakeSize(FT_Face face, int em) {
        if (!face)
            return nullptr;
        auto size = std::make_shared<RealizedFont::FaceSize>();
        size->face = face;
        if (FT_New_Size(face, &size->size) != 0)
            return nullptr;
        FT_Activate_Size(size->size);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0)
            return nullptr;
        return size;
    }
};

FontEngine& FontEngine::Instance() {
    static FontEngine* engine = new FontEngine; // lives until the process ends
    return *engine;
}

FontEngine::FontEngine() : m_impl(std::make_unique<Impl>()) {
    // A failed init leaves library null; OpenFace then opens nothing, and glyphs keep only their
    // estimated advance.
    if (FT_Init_FreeType(&m_impl->library) != 0)
        m_impl->library = nullptr;
    {
        // Fontconfig keeps its configuration until FcFini, and the patterns
        // in it (the fonts it rejects, for one) reach their elements by an
        // offset from the pattern, which a leak check during the run cannot
        // follow: it would report them as lost after whatever first drew text.
        platform::LeakCheckPause pause;
        m_impl->fontconfigReady = FcInit() == FcTrue;
    }
    // Gives fontconfig's configuration back at exit, so that leak checkers
    // see nothing left behind.
    if (m_impl->fontconfigReady)
        std::atexit([] { FcFini(); });
}

std::shared_ptr<RealizedFont> FontEngine::Realize(const LOGFONT& logFont) {
    std::lock_guard<std::mutex> guard(m_lock);
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logFont.lfFaceName, LF_FACESIZE);
    // Example: lfHeight -16 or 16 gives em 16, 0 gives 12, and 5000 gives kMaxEm.
    int em = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    if (em == 0)
        em = 12;
    em = std::min(em, kMaxEm);
    // Bold is synthesised when lfWeight is FW_SEMIBOLD or above. m_weight keeps the requested
    // weight, and 0 is reported as FW_NORMAL.
    bool bold = logFont.lfWeight >= FW_SEMIBOLD;
    bool italic = logFont.lfItalic != 0;

    FaceRef ref;
    bool haveFace = m_impl->Resolve(face, ref);
    // Without a face the key holds an empty file, so all faceless fonts of one size and style
    // share one object.
    auto key = std::make_tuple(haveFace ? ref.file : std::string(), ref.index, em, bold, italic);
    auto it = m_impl->fonts.find(key);
    if (it != m_impl->fonts.end())
        return it->second;

    auto font = std::shared_ptr<RealizedFont>(new RealizedFont);
    font->m_em = em;
    font->m_bold = bold;
    font->m_italic = italic;
    font->m_weight = logFont.lfWeight == 0 ? FW_NORMAL : logFont.lfWeight;
    font->m_family = haveFace ? ref.family : std::string();
    if (haveFace)
        font->m_primary = m_impl->MakeSize(m_impl->OpenFace(ref), em);
    FaceRef fallback;
    // The fallback is opened only when it is a different file. When the primary already is the
    // fallback face, Render tries it only once.
    if (m_impl->Lookup(kFallbackFamily, fallback) && fallback.file != ref.file)
        font->m_fallback = m_impl->MakeSize(m_impl->OpenFace(fallback), em);

    // Ascent from the face's typographic proportions over the em square.
    double ascentShare = 0.88;
    if (font->m_primary) {
        FT_Face f = font->m_primary->face;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        // Example: ascender 800 and descender -200 give a share of 0.8, so em 16 gets ascent
        // lround(12.8) = 13. The clamp keeps the ascent within 1..em.
        double a = os2 ? os2->sTypoAscender : f->ascender;
        double d = os2 ? -os2->sTypoDescender : -f->descender;
        if (a > 0 && d >= 0)
            ascentShare = a / (a + d);
    }
    font->m_ascent = std::clamp(static_cast<int>(std::lround(em * ascentShare)), 1, em);
    // These GetGlyph calls run while this function holds m_lock, as GetGlyph requires.
    font->m_aveCharWidth = std::max(1, font->GetGlyph(U'x').advance);
    font->m_maxCharWidth = std::max({em, font->GetGlyph(U'W').advance, font->GetGlyph(U'\x5B8B').advance});
    m_impl->fonts[key] = font;
    return font;
}

// Glyphs live in an unordered_map, whose element references stay valid as more characters are
// added; only TrimCache invalidates them.
const Glyph& RealizedFont::GetGlyph(char32_t c) {
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end())
        return it->second;
    return m_glyphs.emplace(c, Render(c)).first->second;
}

void RealizedFont::TrimCache() {
    if (m_glyphs.size() > kMaxCachedGlyphs)
        m_glyphs.clear();
}

Glyph RealizedFont::Render(char32_t c) {
    Glyph glyph;
    // This estimated advance is kept when no face can draw the glyph. It is half the em, rounded
    // up, for ASCII and U+FFFD, and the full em otherwise; em 13 gives 7 or 13.
    glyph.advance = (c < 0x80 || c == 0xFFFD) ? (m_em + 1) / 2 : m_em;
    FaceSize* source = nullptr;
    FT_UInt index = 0;
    // The first face with a glyph for c wins; an index of 0 means the face lacks that character.
    for (FaceSize* candidate : {m_primary.get(), m_fallback.get()}) {
        if (!candidate)
            continue;
        index = FT_Get_Char_Index(candidate->face, c);
        if (index != 0) {
            source = candidate;
            break;
        }
    }
    if (!source) {
        // Missing everywhere: the primary face's missing-glyph box.
        source = m_primary ? m_primary.get() : m_fallback.get();
        index = 0;
    }
    if (!source)
        return glyph;
    FT_Face face = source->face;
    // The size and the transform are set on every render, because the face is shared with fonts of
    // other sizes and slants.
    FT_Activate_Size(source->size);
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (m_italic) {
        // Oblique by a shear of about 12 degrees; outlines only.
        FT_Matrix shear = {0x10000, 0x3800, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
        // The shear transforms only outlines, so embedded bitmaps are skipped.
        flags |= FT_LOAD_NO_BITMAP;
    } else {
        FT_Set_Transform(face, nullptr, nullptr);
    }
    if (FT_Load_Glyph(face, index, flags) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // advance.x is in 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel, so
    // 390 gives 6.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bm.width);
    glyph.height = static_cast<int>(bm.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* out = glyph.coverage.data() + static_cast<size_t>(y) * glyph.width;
        for (int x = 0; x < glyph.width; ++x) {
            switch (bm.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                // Mono rows pack eight pixels per byte, most significant bit first.
                out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY:
                // Gray levels are rescaled from num_grays steps to the range 0..255.
                out[x] = bm.num_grays > 1 ? static_cast<uint8_t>(row[x] * 255 / (bm.num_grays - 1)) : row[x];
                break;
            case FT_PIXEL_MODE_BGRA:
                // Colour bitmaps contribute only their alpha byte.
                out[x] = row[x * 4 + 3];
                break;
            default:
                break;
            }
        }
    }
    if (m_bold) {
        // Overstrike: the glyph smeared to the right, one pixel per 24 of the em.
        int strength = std::max(1, m_em / 24);
        int width = glyph.width + strength;
        std::vector<uint8_t> bold(static_cast<size_t>(width) * glyph.height, 0);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t v = 0;
                for (int s = 0; s <= strength; ++s) {
                    int sx = x - s;
                    if (sx >= 0 && sx < glyph.width)
                        v = std::max(v, glyph.coverage[static_cast<size_t>(y) * glyph.width + sx]);
                }
                bold[static_cast<size_t>(y) * width + x] = v;
            }
        glyph.coverage = std::move(bold);
        glyph.width = width;
        glyph.advance += strength;
    }
    return glyph;
}

// Realises the face at 12 pixels and answers its family; the answer is empty when neither the face
// nor the fallback resolved.
std::string ResolvedFamily(const char* gbkFaceName) {
    LOGFONT lf;
    if (gbkFaceName)
        std::strncpy(lf.lfFaceName, gbkFaceName, LF_FACESIZE - 1);
    lf.lfHeight = -12;
    return FontEngine::Instance().Realize(lf)->FamilyName();
}

} // namespace platform::gdi
