/*
 * Compresses RGB rows into a JPEG in memory with libjpeg, and SaveJpeg writes those bytes to a
 * file. libjpeg grows its output buffer itself; Work owns that buffer and the compressor, so both
 * are released on success and after an error longjmps back to the setjmp in EncodeJpeg.
 */
#include "platform/imaging/JpegWriter.h"

#include <cstdlib>
#include <memory>

#include "platform/imaging/JpegErrors.h"
#include "platform/imaging/PngWriter.h"

namespace platform::imaging {

namespace {

struct Work {
    JpegErrorManager errors;
    jpeg_compress_struct cinfo;
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ~Work() {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

} // namespace

bool EncodeJpeg(const uint8_t* rgb, int width, int height, ptrdiff_t strideBytes, int quality,
                std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    // 65500 is the largest dimension libjpeg accepts.
    if (!rgb || width <= 0 || height <= 0 || width > 65500 || height > 65500) {
        if (error)
            *error = "no pixels";
        return false;
    }
    const auto work = std::make_unique<Work>();
    work->cinfo.err = InstallJpegErrors(work->errors);
    if (setjmp(work->errors.jump)) {
        if (error)
            *error = work->errors.message[0] ? work->errors.message : "JPEG writing failed";
        return false;
    }
    jpeg_compress_struct& cinfo = work->cinfo;
    jpeg_create_compress(&cinfo);
    work->created = true;
    jpeg_mem_dest(&cinfo, &work->buffer, &work->size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality is clamped, so 0 becomes 1 and 150 becomes 100; TRUE keeps the quantisation tables
    // baseline-compatible.
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // With a negative stride row 0 is the last row in memory: for width 10 and stride -30, row
        // 2 starts 60 bytes before rgb. The const_cast only matches libjpeg's row type.
        auto row = const_cast<JSAMPROW>(rgb + static_cast<ptrdiff_t>(cinfo.next_scanline) * strideBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied out, since Work frees libjpeg's buffer when it goes.
    out.assign(work->buffer, work->buffer + work->size);
    return true;
}

bool SaveJpeg(const std::string& path, const uint8_t* rgb, int width, int height, ptrdiff_t strideBytes,
              int quality, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!EncodeJpeg(rgb, width, height, strideBytes, quality, bytes, error))
        return false;
    if (!WriteWholeFile(path, bytes)) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace platform::imaging
