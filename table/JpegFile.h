#pragma once
// Writes a picture of red, green and blue bytes as a JPEG file: the table's
// screenshots. Every failure comes back as 0; nothing ends the program.

#include "platform/base/Types.h"

class JpegFile {
public:
    // rgb: height rows of width x 3 bytes (red, green, blue), the bottom row
    // first, as a bottom-up device-independent bitmap holds them. Quality
    // 1-100, baseline. 1 when the file was written; 0 for a missing buffer or
    // size, a file that cannot be opened (with the message box "JpegFile :
    // Can't open <path>") and a file that could not be written whole (with
    // "Can't write"; the partial file is removed).
    static BOOL SaveRgb(const char* path, const BYTE* rgb, int width, int height, int quality);
};
