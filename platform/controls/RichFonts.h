#pragma once
// The fonts of a rich-edit document's formats, for measuring and drawing:
// one font per format, made when first needed, with the advance of each
// character measured once.
// Internal to platform/controls.

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/controls/RichText.h"

namespace platform::controls {

class RichFonts : public RichMeasure {
public:
    explicit RichFonts(const RichText& text) : m_text(text) {}
    ~RichFonts() override;
    RichFonts(const RichFonts&) = delete;
    RichFonts& operator=(const RichFonts&) = delete;

    // Forgets every font (the default format changed).
    void Reset();

    HFONT FontOf(int format) { return Get(format).font; }
    int Ascent(int format) override { return Get(format).ascent; }
    int Descent(int format) override { return Get(format).descent; }
    int CharWidth(int format, std::string_view character) override;

private:
    struct Entry {
        HFONT font = nullptr;
        int ascent = 0;
        int descent = 0;
        std::unordered_map<unsigned, int> widths;
    };

    HDC Dc();
    Entry& Get(int format);
    HFONT Create(const RichFormat& format);

    const RichText& m_text;
    HDC m_dc = nullptr;
    std::vector<Entry> m_entries;
};

} // namespace platform::controls
