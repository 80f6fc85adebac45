/*
 * Picks a reader by format and lets it fill the picture through the setters, then accepts the
 * result only if Consistent finds its buffers and palette in agreement with its size; any failure
 * resets the picture so callers never see a half-filled record. It also maps file extensions to
 * formats, applies the size limit every reader shares, and resolves a frame's pixel to a
 * blue-green-red-alpha word. IsIndexed means only "the palette is not empty", so a reader must set
 * the palette before its frames can pass as one byte per pixel.
 */
#include "platform/imaging/Picture.h"

#include <algorithm>

#include "platform/imaging/BmpReader.h"
#include "platform/imaging/GifReader.h"
#include "platform/imaging/IcoReader.h"
#include "platform/imaging/JpegReader.h"
#include "platform/imaging/MngReader.h"
#include "platform/imaging/PcxReader.h"
#include "platform/imaging/PngReader.h"
#include "platform/imaging/TgaReader.h"
#include "platform/imaging/TiffReader.h"
#include "platform/imaging/WbmpReader.h"
#include "platform/imaging/WmfReader.h"

namespace platform::imaging {

ImageFormat FormatFromExtension(std::string_view extension) {
    // Only ASCII A to Z are lowered, so ".PNG" matches ".png" while other bytes stay as they are;
    // the leading dot is part of the match, so "png" alone gives Unknown.
    std::string lower(extension);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    struct Entry {
        const char* extension;
        ImageFormat format;
    };
    static const Entry kTable[] = {
        {".bmp", ImageFormat::Bmp},   {".gif", ImageFormat::Gif},   {".jpg", ImageFormat::Jpeg},
        {".jpeg", ImageFormat::Jpeg}, {".png", ImageFormat::Png},   {".ico", ImageFormat::Ico},
        {".tif", ImageFormat::Tiff},  {".tiff", ImageFormat::Tiff}, {".tga", ImageFormat::Tga},
        {".pcx", ImageFormat::Pcx},   {".wbmp", ImageFormat::Wbmp}, {".wmf", ImageFormat::Wmf},
        {".mng", ImageFormat::Mng},
    };
    for (const Entry& e : kTable)
        if (lower == e.extension)
            return e.format;
    return ImageFormat::Unknown;
}

// Each dimension is capped at 65535 before multiplying, so the product stays far inside 64 bits.
// For example 4096 x 4096 x 4 x 1 is exactly 64 MiB and passes, while 4097 x 4096 is refused.
bool PictureSizeAllowed(uint64_t width, uint64_t height, uint64_t frames) {
    if (width == 0 || height == 0 || frames == 0)
        return false;
    if (width > 65535 || height > 65535 || frames > 65535)
        return false;
    return width * height * 4 * frames <= kMaxPictureBytes;
}

void Picture::Reset() {
    *this = Picture();
}

void Picture::SetSize(uint32_t width, uint32_t height, int depth) {
    // Buffers are not touched here; Consistent checks later that every frame's buffers match these
    // values.
    m_width = width;
    m_height = height;
    m_depth = depth;
}

PaletteColor Picture::PaletteAt(int index) const {
    if (index < 0 || index >= PaletteSize())
        return PaletteColor();
    return m_palette[static_cast<size_t>(index)];
}

int Picture::NearestIndex(PaletteColor color) const {
    int best = 0;
    // -1 marks "nothing yet" so the first entry is always taken; the strict less-than keeps the
    // first of equal distances, and an empty palette gives 0. The largest distance, 3 x 255 x 255,
    // fits easily in a long.
    long bestDistance = -1;
    for (int i = 0; i < PaletteSize(); ++i) {
        const PaletteColor& c = m_palette[static_cast<size_t>(i)];
        long dr = c.red - color.red, dg = c.green - color.green, db = c.blue - color.blue;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

uint32_t Picture::PixelBgra(int frame, uint32_t x, uint32_t y) const {
    if (frame < 0 || frame >= FrameCount() || x >= m_width || y >= m_height)
        return 0;
    const PictureFrame& f = m_frames[static_cast<size_t>(frame)];
    size_t i = static_cast<size_t>(y) * m_width + x;
    if (IsIndexed()) {
        PaletteColor c = PaletteAt(f.pixels[i]);
        // Consistent makes sure the alpha buffer holds one byte per pixel whenever the alpha flag
        // is set, so this lookup stays inside it.
        uint32_t a = m_alphaValid ? f.alpha[i] : 255;
        return c.blue | (c.green << 8) | (c.red << 16) | (a << 24);
    }
    const uint8_t* p = &f.pixels[i * 4];
    // True-colour bytes are stored blue, green, red, alpha, so the first byte becomes the low byte
    // of the word.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

namespace {

// Checks what a reader produced, so that users of the record can index it
// freely: buffer sizes match, palette indices are inside the palette.
bool Consistent(Picture& picture, std::string& error) {
    if (!picture.IsValid() ||
        !PictureSizeAllowed(picture.Width(), picture.Height(), picture.Frames().size())) {
        error = "picture has no pixels";
        return false;
    }
    size_t count = static_cast<size_t>(picture.Width()) * picture.Height();
    int maxIndex = -1;
    for (PictureFrame& frame : picture.Frames()) {
        if (frame.pixels.size() != count * (picture.IsIndexed() ? 1 : 4) ||
            (picture.AlphaValid() && frame.alpha.size() != count)) {
            error = "picture buffers do not match its size";
            return false;
        }
        // An alpha buffer without the flag is dropped, so users may take an empty buffer to mean
        // "no alpha".
        if (!picture.AlphaValid())
            frame.alpha.clear();
        if (picture.IsIndexed())
            maxIndex = std::max<int>(maxIndex, *std::max_element(frame.pixels.begin(), frame.pixels.end()));
    }
    if (picture.IsIndexed() && maxIndex >= picture.PaletteSize()) {
        std::vector<PaletteColor> palette = picture.Palette();
        // Indices past the palette grow it with black entries instead of failing: a 16-entry
        // palette and a pixel of 200 give 201 entries.
        palette.resize(static_cast<size_t>(maxIndex) + 1);
        picture.SetPalette(std::move(palette));
    }
    // This runs after the palette has grown, so any transparent index that the grown palette
    // covers is kept; one past it becomes -1.
    if (picture.TransparentIndex() >= picture.PaletteSize())
        picture.SetTransparentIndex(-1);
    return true;
}

} // namespace

bool Picture::Decode(const uint8_t* data, size_t size, ImageFormat format, std::string* error) {
    // Resetting first stops anything left from an earlier decode from leaking into this one.
    Reset();
    std::string message;
    bool ok = false;
    if (!data || size == 0) {
        message = "no data";
    } else {
        switch (format) {
        case ImageFormat::Bmp:
            ok = ReadBmp(data, size, *this, message);
            break;
        case ImageFormat::Gif:
            ok = ReadGif(data, size, *this, message);
            break;
        case ImageFormat::Jpeg:
            ok = ReadJpeg(data, size, *this, message);
            break;
        case ImageFormat::Png:
            ok = ReadPng(data, size, *this, message);
            break;
        case ImageFormat::Ico:
            ok = ReadIco(data, size, *this, message);
            break;
        case ImageFormat::Tiff:
            ok = ReadTiff(data, size, *this, message);
            break;
        case ImageFormat::Tga:
            ok = ReadTga(data, size, *this, message);
            break;
        case ImageFormat::Pcx:
            ok = ReadPcx(data, size, *this, message);
            break;
        case ImageFormat::Wbmp:
            ok = ReadWbmp(data, size, *this, message);
            break;
        case ImageFormat::Wmf:
            ok = ReadWmf(data, size, *this, message);
            break;
        case ImageFormat::Mng:
            ok = ReadMng(data, size, *this, message);
            break;
        default:
            message = "format not supported";
            break;
        }
    }
    if (ok)
        ok = Consistent(*this, message);
    if (!ok) {
        // Readers may have filled part of the picture before failing, so it is cleared again; an
        // empty message falls back to a general one.
        Reset();
        if (error)
            *error = message.empty() ? "cannot decode picture" : message;
    }
    return ok;
}

} // namespace platform::imaging
