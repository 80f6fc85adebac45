/*
 * Decodes an in-memory JPEG with libjpeg into one frame: 8-bit grey pixels with a grey ramp
 * palette, or blue, green, red, alpha pixels for colour and CMYK files. Every libjpeg error and
 * the scan limit longjmp back to the setjmp in ReadJpeg, which resets the picture and fails, and
 * the heap-held Work then frees the decompressor. A file that ends early decodes with a warning
 * and is refused afterwards.
 */
#include "platform/imaging/JpegReader.h"

#include <memory>
#include <vector>

#include "platform/imaging/JpegErrors.h"

namespace platform::imaging {

namespace {

// Everything that must survive a longjmp out of libjpeg lives here, on the
// heap, reached through a pointer set before setjmp.
struct Work {
    JpegErrorManager errors;
    jpeg_decompress_struct cinfo;
    jpeg_progress_mgr progress;
    bool created = false;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row;
    ~Work() {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// A progressive file with a great many scans costs time for nothing.
void LimitScans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // libjpeg calls this as its progress monitor; past 200 scans it fails as a libjpeg error does,
    // jumping back to the setjmp with this message.
    if (cinfo->is_decompressor && d->input_scan_number > 200) {
        auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        std::snprintf(manager->message, sizeof(manager->message), "too many scans");
        std::longjmp(manager->jump, 1);
    }
}

} // namespace

bool ReadJpeg(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    const auto work = std::make_unique<Work>();
    work->cinfo.err = InstallJpegErrors(work->errors);
    // setjmp returns 0 now and nonzero when ErrorExit or LimitScans jump back; work was made
    // before it and is reached through a pointer, so its state holds after the jump.
    if (setjmp(work->errors.jump)) {
        error = work->errors.message[0] ? work->errors.message : "corrupt JPEG file";
        picture.Reset();
        return false;
    }
    jpeg_decompress_struct& cinfo = work->cinfo;
    jpeg_create_decompress(&cinfo);
    // Set only after creation succeeds, so a failure inside jpeg_create_decompress does not make
    // ~Work destroy an uncreated struct.
    work->created = true;
    work->progress.progress_monitor = LimitScans;
    cinfo.progress = &work->progress;
    cinfo.mem->max_memory_to_use = 256L * 1024 * 1024;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        error = "JPEG image too large";
        picture.Reset();
        return false;
    }
    bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // YCCK is asked for as CMYK and then handled below like plain CMYK.
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t width = cinfo.output_width, height = cinfo.output_height;
    const size_t components = static_cast<size_t>(cinfo.output_components);
    work->pixels.assign(width * height * (grey ? 1 : 4), 0);
    work->row.resize(width * components);
    // Adobe's CMYK files store inverted ink values.
    bool inverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        size_t y = cinfo.output_scanline;
        JSAMPROW rowPointer = work->row.data();
        if (jpeg_read_scanlines(&cinfo, &rowPointer, 1) != 1)
            break;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* s = &work->row[x * components];
            if (grey) {
                work->pixels[y * width + x] = s[0];
                continue;
            }
            uint8_t* d = &work->pixels[(y * width + x) * 4];
            if (cmyk) {
                unsigned c = s[0], m = s[1], ye = s[2], k = s[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    ye = 255 - ye;
                    k = 255 - k;
                }
                // Each channel is its inverted ink times inverted black over 255: a non-Adobe
                // pixel 0, 0, 255, 0 (full yellow ink) gives c=255, m=255, ye=0, k=255, so blue 0,
                // green 255, red 255.
                d[0] = static_cast<uint8_t>(ye * k / 255);
                d[1] = static_cast<uint8_t>(m * k / 255);
                d[2] = static_cast<uint8_t>(c * k / 255);
            } else {
                // Output order is blue, green, red, alpha.
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
            d[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    // A file cut short still finishes decoding with only a warning, so it is refused here.
    if (work->errors.truncated) {
        error = "JPEG data truncated";
        picture.Reset();
        return false;
    }
    picture.SetSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), grey ? 8 : 24);
    if (grey) {
        std::vector<PaletteColor> palette(256);
        for (int i = 0; i < 256; ++i)
            palette[i] = PaletteColor{uint8_t(i), uint8_t(i), uint8_t(i)};
        picture.SetPalette(std::move(palette));
    }
    PictureFrame frame;
    frame.pixels = std::move(work->pixels);
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform::imaging
