#pragma once
// The glyphs of the table art, from one font file named by its path (a file
// of the Debian font packages the build installs), so that every run on this
// system draws the same pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/tableart/ArtCanvas.h"

namespace tableart {

// The serif (Ming) face for the tiles' characters and the sans face for
// labels.
constexpr const char* kSerifFontPath = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr const char* kSansFontPath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

class ArtFont {
public:
    // Opens the face; Ok() is false when the file cannot be read.
    explicit ArtFont(const char* path);
    ~ArtFont();
    ArtFont(const ArtFont&) = delete;
    ArtFont& operator=(const ArtFont&) = delete;

    bool Ok() const;
    const std::string& Path() const { return m_path; }

    // Draws the text (UTF-32) so that its ink fills as much of the box as
    // fits, centred in it; embolden widens the strokes by that many pixels.
    void DrawFitted(ArtCanvas& canvas, const std::u32string& text, double left, double top, double width,
                    double height, uint32_t argb, double embolden = 0) const;

    // One character as a line of text holds it at pixelSize: coverage bytes
    // of a cell pixelSize high and as wide as the character's advance, with
    // the baseline at the font's ascent. Empty when the font lacks it.
    struct Cell {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage;  // rows of width bytes
    };
    Cell CharCell(char32_t ch, int pixelSize) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
};

}  // namespace tableart
