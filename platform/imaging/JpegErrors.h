#pragma once
// libjpeg's error manager for the reader and the writer: an error jumps back
// to the caller with its message instead of ending the process; warnings are
// counted, and the end of the input before the image ends is noted.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace platform::imaging {

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated = false;
    char message[JMSG_LENGTH_MAX] = {};
};

// Installs the manager into a compressor's or decompressor's common part.
jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& manager);

} // namespace platform::imaging
