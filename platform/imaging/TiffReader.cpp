/*
 * Reads a TIFF held in memory through libtiff's client-open interface. Input holds the buffer and
 * a cursor that ReadProc and SeekProc move, while the write, close, map and unmap callbacks do
 * nothing. ReadTiff opens the data with silent message handlers and an allocation cap, and checks
 * the size. It sends single-sample, contiguous, untiled palette images of 1, 2, 4 or 8 bits to
 * ReadPalette, which unpacks scanlines into palette indices. Every other image is converted by
 * libtiff's RGBA interface into 4-byte pixels, and TiffCloser releases the handle and options on
 * every return path.
 */
#include "platform/imaging/TiffReader.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::imaging {

namespace {

struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t length) {
    auto* in = static_cast<Input*>(handle);
    // Non-positive requests and reads at the end return 0, so libtiff sees a short read where the
    // data runs out.
    if (length <= 0 || in->pos >= in->size)
        return 0;
    size_t n = std::min<size_t>(static_cast<size_t>(length), in->size - in->pos);
    std::memcpy(out, in->data + in->pos, n);
    in->pos += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* in = static_cast<Input*>(handle);
    uint64_t base = whence == SEEK_CUR ? in->pos : whence == SEEK_END ? in->size : 0;
    uint64_t target = base + offset;
    // A seek past the end stops at the end rather than failing: with size 100, pos 90, SEEK_CUR
    // and offset 20, pos becomes 100.
    if (target > in->size)
        target = in->size;
    in->pos = static_cast<size_t>(target);
    return target;
}

int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t handle) {
    return static_cast<Input*>(handle)->size;
}
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// Returning nonzero marks the message as handled, so libtiff prints nothing.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    TIFF* tiff = nullptr;
    TIFFOpenOptions* options = nullptr;
    // Closes the handle before freeing the options it was opened with.
    ~TiffCloser() {
        if (tiff)
            TIFFClose(tiff);
        if (options)
            TIFFOpenOptionsFree(options);
    }
};

bool ReadPalette(TIFF* tiff, uint32_t width, uint32_t height, uint16_t bits, Picture& picture,
                 std::string& error) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        error = "TIFF palette missing";
        return false;
    }
    // One colormap entry per possible index: 8 bits gives 256 entries.
    size_t colors = size_t(1) << bits;
    std::vector<PaletteColor> palette(colors);
    for (size_t i = 0; i < colors; ++i)
        palette[i] = PaletteColor{uint8_t(red[i] >> 8), uint8_t(green[i] >> 8), uint8_t(blue[i] >> 8)};
    tmsize_t lineSize = TIFFScanlineSize(tiff);
    // Bytes one row of indices needs: a width of 10 at 4 bits gives (40 + 7) / 8 = 5.
    size_t needed = (size_t(width) * bits + 7) / 8;
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < needed) {
        error = "TIFF rows corrupt";
        return false;
    }
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));
    PictureFrame frame;
    frame.pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) {
            error = "TIFF data truncated or corrupt";
            return false;
        }
        for (uint32_t x = 0; x < width; ++x) {
            size_t bit = size_t(x) * bits;
            // Indices are packed high bit first and never cross a byte, because bits divides 8.
            // For 2 bits and x = 5: bit 10, byte 1, shift 8 - 2 - 2 = 4, mask 3.
            uint8_t v = static_cast<uint8_t>((line[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
            frame.pixels[size_t(y) * width + x] = v;
        }
    }
    // The picture is only touched once every row has been read.
    picture.SetSize(width, height, bits);
    picture.SetPalette(std::move(palette));
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace

bool ReadTiff(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    Input input{data, size, 0};
    TiffCloser closer;
    closer.options = TIFFOpenOptionsAlloc();
    if (!closer.options) {
        error = "cannot start the TIFF reader";
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(closer.options, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(closer.options, QuietHandler, nullptr);
    // Caps any single libtiff allocation at the picture byte limit.
    TIFFOpenOptionsSetMaxSingleMemAlloc(closer.options, static_cast<tmsize_t>(kMaxPictureBytes));
    closer.tiff = TIFFClientOpenExt("memory", "rm", &input, ReadProc, WriteProc, SeekProc, CloseProc,
                                    SizeProc, MapProc, UnmapProc, closer.options);
    TIFF* tiff = closer.tiff;
    if (!tiff) {
        error = "not a TIFF file";
        return false;
    }
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || !PictureSizeAllowed(width, height)) {
        error = "TIFF image has a bad size";
        return false;
    }
    uint16_t photometric = 0, bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    // If the tag is absent, photometric stays 0 and the image takes the RGBA path.
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    if (photometric == PHOTOMETRIC_PALETTE && samples == 1 && planar == PLANARCONFIG_CONTIG &&
        !TIFFIsTiled(tiff) && (bits == 1 || bits == 2 || bits == 4 || bits == 8))
        return ReadPalette(tiff, width, height, bits, picture, error);

    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    bool alpha = false, unassociated = false;
    // Only the first extra sample decides whether there is alpha.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra) {
        alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
        unassociated = extra[0] == EXTRASAMPLE_UNASSALPHA;
    }
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message)) {
        error = "unsupported TIFF image";
        return false;
    }
    std::vector<uint32_t> raster(size_t(width) * height);
    // TOPLEFT makes raster row 0 the top row whatever the file's orientation. The final 1 stops
    // the read at the first error.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
        error = "TIFF data truncated or corrupt";
        return false;
    }
    const size_t count = size_t(width) * height;
    // The depth is 24 without alpha, but pixels are still stored as 4 bytes each.
    picture.SetSize(width, height, alpha ? 32 : 24);
    PictureFrame frame;
    frame.pixels.resize(count * 4);
    if (alpha)
        frame.alpha.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = raster[i];
        uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = alpha ? TIFFGetA(p) : 255;
        // The RGBA interface premultiplies unassociated alpha; undo it.
        if (unassociated && a > 0 && a < 255) {
            // Divides the premultiplied value by alpha with rounding, capped at 255: r = 64 and a
            // = 128 give (16320 + 64) / 128 = 128.
            r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
        }
        uint8_t* d = &frame.pixels[i * 4];
        // Bytes are stored in blue, green, red, alpha order.
        d[0] = static_cast<uint8_t>(b);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(r);
        d[3] = static_cast<uint8_t>(a);
        if (alpha)
            frame.alpha[i] = static_cast<uint8_t>(a);
    }
    picture.SetAlphaValid(alpha);
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform::imaging
