/*
 * Encodes rows of blue-green-red-alpha words as an 8-bit RGB or RGBA PNG in memory through libpng,
 * with a write callback that appends to the output vector. libpng errors are stored in Work's own
 * string and longjmp back to the setjmp in EncodePng, which clears the output and reports them.
 * Each source row is reordered into a scratch row and written one row at a time. SavePng encodes
 * first and only then writes the whole result to a file with WriteWholeFile.
 */
#include "platform/imaging/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace platform::imaging {

namespace {

void WriteData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Everything libpng writes lands at the end of the caller's vector, in order.
    out->insert(out->end(), data, data + length);
}

// The output is in memory, so there is nothing to flush.
void Flush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error && message)
        *error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Created through a unique_ptr before setjmp, so the libpng structures are freed on every return;
// the error string lives here because the caller's pointer may be null.
struct Work {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> row;
    std::string error;
    ~Work() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

} // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, ptrdiff_t strideBytes, bool withAlpha,
               std::vector<uint8_t>& out, std::string* error) {
    // The output is cleared at the start and again on failure, so a failed call leaves it empty.
    out.clear();
    if (!pixels || width <= 0 || height <= 0) {
        if (error)
            *error = "no pixels";
        return false;
    }
    const auto work = std::make_unique<Work>();
    work->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &work->error, OnError, OnWarning);
    if (work->png)
        work->info = png_create_info_struct(work->png);
    if (!work->png || !work->info) {
        if (error)
            *error = "cannot start the PNG writer";
        return false;
    }
    if (setjmp(png_jmpbuf(work->png))) {
        // work->error holds libpng's message when its error handler gave one.
        if (error)
            *error = work->error.empty() ? "PNG writing failed" : work->error;
        out.clear();
        return false;
    }
    png_set_write_fn(work->png, &out, WriteData, Flush);
    png_set_IHDR(work->png, work->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(work->png, work->info);
    const size_t channels = withAlpha ? 4 : 3;
    work->row.resize(size_t(width) * channels);
    for (int y = 0; y < height; ++y) {
        // strideBytes is signed, so a negative stride walks the rows upwards from pixels.
        const uint8_t* src = pixels + y * strideBytes;
        for (int x = 0; x < width; ++x) {
            uint8_t* d = &work->row[size_t(x) * channels];
            // Source bytes blue, green, red, alpha become red, green, blue and, only with
            // withAlpha, alpha.
            d[0] = src[x * 4 + 2];
            d[1] = src[x * 4 + 1];
            d[2] = src[x * 4];
            if (withAlpha)
                d[3] = src[x * 4 + 3];
        }
        png_write_row(work->png, work->row.data());
    }
    png_write_end(work->png, nullptr);
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // fclose's result counts as well, so a failure while closing also returns false; a partly
    // written file is left where it is.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool SavePng(const std::string& path, const uint8_t* pixels, int width, int height, ptrdiff_t strideBytes,
             bool withAlpha, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(pixels, width, height, strideBytes, withAlpha, bytes, error))
        return false;
    // Nothing is opened until encoding has succeeded.
    if (!WriteWholeFile(path, bytes)) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace platform::imaging
