#pragma once
// Pictures decoded from memory by format, in the form the engine's image
// records need: size, depth, palette, pixels (palette indices or 32-bit
// blue-green-red-alpha words, rows top first), an alpha channel with its
// validity flag, the transparent index and colour, and every frame of an
// animation composed in full with its delay.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::imaging {

// Format numbers as the engine's extension table gives them.
enum class ImageFormat {
    Unknown = 0,
    Bmp = 1,
    Gif = 2,
    Jpeg = 3,
    Png = 4,
    Ico = 5,
    Tiff = 6,
    Tga = 7,
    Pcx = 8,
    Wbmp = 9,
    Wmf = 10,
    Mng = 17,
};

// ".bmp", ".gif", ".jpg", ".png", ".ico", ".tif", ".tga", ".pcx", ".wbmp",
// ".wmf", ".mng" (any case; ".jpeg" and ".tiff" too); Unknown otherwise.
ImageFormat FormatFromExtension(std::string_view extension);

// Every picture is refused before allocation when its pixels would take more
// than this many bytes (width x height x 4 x frames).
constexpr uint64_t kMaxPictureBytes = 64ull * 1024 * 1024;
bool PictureSizeAllowed(uint64_t width, uint64_t height, uint64_t frames = 1);

struct PaletteColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const PaletteColor& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

struct PictureFrame {
    // Palette pictures: one index per pixel. True colour: four bytes per pixel,
    // blue, green, red, alpha (255 where the picture has no alpha channel).
    std::vector<uint8_t> pixels;
    // One alpha byte per pixel when the picture's alpha channel is valid.
    std::vector<uint8_t> alpha;
    // Delay before the next frame, in hundredths of a second (0 when none).
    uint32_t delay = 0;
};

class Picture {
public:
    // Decodes; on failure the picture is left empty and error says why.
    bool Decode(const uint8_t* data, size_t size, ImageFormat format, std::string* error = nullptr);

    bool IsValid() const { return m_width > 0 && m_height > 0 && !m_frames.empty(); }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    // Bits per pixel of the source picture (1, 4, 8 for palette pictures; 24 or 32).
    int Depth() const { return m_depth; }
    bool IsIndexed() const { return !m_palette.empty(); }
    int PaletteSize() const { return static_cast<int>(m_palette.size()); }
    PaletteColor PaletteAt(int index) const;
    const std::vector<PaletteColor>& Palette() const { return m_palette; }
    // Index of the palette entry nearest to a colour (squared distance; the
    // first of equals).
    int NearestIndex(PaletteColor color) const;

    bool AlphaValid() const { return m_alphaValid; }
    // -1 when the picture has no transparent index.
    int TransparentIndex() const { return m_transparentIndex; }
    bool HasTransparentColor() const { return m_hasTransparentColor; }
    PaletteColor TransparentColor() const { return m_transparentColor; }

    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    const PictureFrame& Frame(int index) const { return m_frames.at(static_cast<size_t>(index)); }
    // Blue, green, red, alpha of a pixel of a frame (palette resolved).
    uint32_t PixelBgra(int frame, uint32_t x, uint32_t y) const;

    // For the readers.
    void Reset();
    void SetSize(uint32_t width, uint32_t height, int depth);
    void SetPalette(std::vector<PaletteColor> palette) { m_palette = std::move(palette); }
    void SetAlphaValid(bool valid) { m_alphaValid = valid; }
    void SetTransparentIndex(int index) { m_transparentIndex = index; }
    void SetTransparentColor(PaletteColor color) {
        m_hasTransparentColor = true;
        m_transparentColor = color;
    }
    std::vector<PictureFrame>& Frames() { return m_frames; }

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int m_depth = 0;
    std::vector<PaletteColor> m_palette;
    bool m_alphaValid = false;
    int m_transparentIndex = -1;
    bool m_hasTransparentColor = false;
    PaletteColor m_transparentColor;
    std::vector<PictureFrame> m_frames;
};

} // namespace platform::imaging
