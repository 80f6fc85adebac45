/*
 * Decodes a PNG from memory through libpng, with a read callback over the caller's buffer and an
 * error handler that copies libpng's message into the caller's error string and longjmps back to
 * the setjmp in ReadPng. The header is read and its size checked, then transforms are chosen so
 * that every row comes out as one byte per pixel (palette and grey) or four bytes in blue, green,
 * red, alpha order (all others), and png_read_update_info must confirm that layout before the
 * whole image is read into one buffer. The palette, transparent index, per-pixel alpha or
 * transparent colour are then set on the picture along with a single frame.
 */
#include "platform/imaging/PngReader.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

namespace platform::imaging {

namespace {

struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

void ReadData(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap; a short read is turned into a libpng
    // error that ends in a longjmp.
    if (length > in->size - in->pos) {
        png_error(png, "PNG data truncated");
        return;
    }
    std::memcpy(out, in->data + in->pos, length);
    in->pos += length;
}

void OnError(png_structp png, png_const_charp message) {
    // The error pointer is the caller's error string, registered in ReadPng, so libpng's own
    // message becomes the reader's message.
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error && message)
        *error = message;
    png_longjmp(png, 1);
}

// Warnings are ignored and decoding goes on.
void OnWarning(png_structp, png_const_charp) {}

// State that must survive a longjmp out of libpng: kept on the heap and
// reached through a pointer that is not changed after setjmp.
struct Work {
    // Work is owned by a unique_ptr created before setjmp, so returning from the longjmp branch
    // still runs this destructor and frees libpng's structures.
    Input input;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    std::vector<PaletteColor> palette;
    std::vector<uint8_t> paletteAlpha;
    ~Work() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

} // namespace

bool ReadPng(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    // The eight signature bytes are checked before libpng is set up at all.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    const auto work = std::make_unique<Work>();
    work->input = Input{data, size, 0};
    work->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!work->png) {
        error = "cannot start the PNG reader";
        return false;
    }
    work->info = png_create_info_struct(work->png);
    if (!work->info) {
        error = "cannot start the PNG reader";
        return false;
    }
    // Non-zero means OnError jumped back here; error already holds libpng's message unless it had
    // none.
    if (setjmp(png_jmpbuf(work->png))) {
        if (error.empty())
            error = "corrupt PNG file";
        picture.Reset();
        return false;
    }
    png_structp png = work->png;
    png_infop info = work->info;
    png_set_read_fn(png, &work->input, ReadData);
    // The 65535 limits match PictureSizeAllowed's cap on each dimension; the chunk limit bounds
    // memory spent on ancillary chunks.
    png_set_user_limits(png, 65535, 65535);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // This also bounds the total: 65535 x 65535 passes libpng's limits but needs far more than 64
    // MiB.
    if (!PictureSizeAllowed(width, height)) {
        error = "PNG image too large";
        picture.Reset();
        return false;
    }
    // 16-bit samples keep their high byte, and packing spreads 1, 2 and 4-bit samples to one byte
    // each, so every palette index takes a whole byte.
    png_set_strip_16(png);
    png_set_packing(png);

    // Only trivial locals below: libpng may longjmp out of any call.
    bool indexed = false;
    // Vectors are not trivial locals, so they live in Work and are reached through references.
    std::vector<PaletteColor>& palette = work->palette;
    int transparentIndex = -1;
    std::vector<uint8_t>& paletteAlpha = work->paletteAlpha;
    bool hasTransparentColor = false;
    PaletteColor transparentColor;

    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        indexed = true;
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        // The palette holds every index the bit depth allows, for example 16 for 4 bits, even when
        // PLTE lists fewer; missing entries stay black.
        palette.resize(size_t(1) << bitDepth);
        for (int i = 0; i < count && i < static_cast<int>(palette.size()); ++i)
            palette[i] = PaletteColor{entries[i].red, entries[i].green, entries[i].blue};
        png_bytep trans = nullptr;
        int transCount = 0;
        if (png_get_tRNS(png, info, &trans, &transCount, nullptr) && trans) {
            // One fully transparent entry is a transparent index; anything
            // else is an alpha channel.
            int zero = -1, partial = 0;
            // Only the first fully transparent entry can become the index; a second zero counts as
            // partial. For example {255, 0, 255} gives index 1, {0, 0} gives an alpha channel, and
            // all 255 gives neither.
            for (int i = 0; i < transCount; ++i) {
                if (trans[i] == 0 && zero < 0)
                    zero = i;
                else if (trans[i] != 255)
                    ++partial;
            }
            if (partial == 0 && zero >= 0)
                transparentIndex = zero;
            else if (partial > 0 || zero >= 0)
                paletteAlpha.assign(trans, trans + transCount);
        }
    } else if (colorType == PNG_COLOR_TYPE_GRAY) {
        indexed = true;
        png_set_expand_gray_1_2_4_to_8(png);
        palette.resize(256);
        for (int i = 0; i < 256; ++i)
            palette[i] = PaletteColor{uint8_t(i), uint8_t(i), uint8_t(i)};
        png_color_16p grey = nullptr;
        if (png_get_tRNS(png, info, nullptr, nullptr, &grey) && grey) {
            int max = (1 << bitDepth) - 1;
            // The value is scaled as the expanded samples are: at 4 bits, grey 5 becomes 5 x 255 /
            // 15 = 85, and 16-bit values keep their high byte.
            int value = bitDepth == 16 ? grey->gray >> 8 : grey->gray * 255 / (max > 0 ? max : 1);
            transparentIndex = value & 0xFF;
        }
    } else {
        // Grey with alpha is widened to RGB so it takes the four-byte path with its alpha.
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        png_color_16p color = nullptr;
        // A transparent colour for RGB is kept only as a colour and not applied to the pixels.
        if (colorType == PNG_COLOR_TYPE_RGB && png_get_tRNS(png, info, nullptr, nullptr, &color) && color) {
            auto scale = [bitDepth](png_uint_16 v) {
                return static_cast<uint8_t>(bitDepth == 16 ? v >> 8 : v);
            };
            hasTransparentColor = true;
            transparentColor = PaletteColor{scale(color->red), scale(color->green), scale(color->blue)};
        }
        // The bgr transform puts bytes in blue, green, red order, and the filler appends an opaque
        // 255 when the file has no alpha, so each pixel is four bytes.
        png_set_bgr(png);
        if (!(colorType & PNG_COLOR_MASK_ALPHA))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // With interlace handling, png_read_image returns complete rows even for interlaced files.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    size_t rowBytes = png_get_rowbytes(png, info);
    size_t expected = size_t(width) * (indexed ? 1 : 4);
    // Any combination the transforms above do not reduce to 1 or 4 bytes per pixel is refused
    // here, before the buffer is sized.
    if (rowBytes != expected) {
        error = "unexpected PNG row layout";
        picture.Reset();
        return false;
    }
    // The row pointers point into one contiguous buffer, so it ends up holding the rows top first,
    // ready to become the frame.
    work->pixels.resize(rowBytes * height);
    work->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        work->rows[y] = work->pixels.data() + size_t(y) * rowBytes;
    png_read_image(png, work->rows.data());
    png_read_end(png, nullptr);

    // Palette files keep their bit depth (1, 2, 4 or 8), grey reports 8 after expansion, and all
    // others report 32.
    picture.SetSize(width, height, indexed ? (colorType == PNG_COLOR_TYPE_PALETTE ? bitDepth : 8) : 32);
    PictureFrame frame;
    frame.pixels = std::move(work->pixels);
    const size_t count = size_t(width) * height;
    if (indexed) {
        picture.SetPalette(palette);
        picture.SetTransparentIndex(transparentIndex);
        if (!paletteAlpha.empty()) {
            picture.SetAlphaValid(true);
            frame.alpha.resize(count);
            for (size_t i = 0; i < count; ++i) {
                uint8_t index = frame.pixels[i];
                // Indices beyond the tRNS table are opaque.
                frame.alpha[i] = index < paletteAlpha.size() ? paletteAlpha[index] : 255;
            }
        }
    } else {
        if (colorType & PNG_COLOR_MASK_ALPHA) {
            picture.SetAlphaValid(true);
            frame.alpha.resize(count);
            for (size_t i = 0; i < count; ++i)
                frame.alpha[i] = frame.pixels[i * 4 + 3];
        }
        if (hasTransparentColor)
            picture.SetTransparentColor(transparentColor);
    }
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform::imaging
