#pragma once
// The screenshot of the table's screenshot button: the whole primary screen
// copied from the desktop and saved as a JPEG file.

#include "platform/base/Types.h"

// Copies the screen (its horizontal and vertical resolution) and writes it
// to path with the quality (1-100). Screens of every depth are saved: 16-bit
// pixels are expanded from their five bits a channel, 24 and 32-bit ones
// taken as they are, any other depth read through 32 bits. 1 when the file
// was written, 0 (with a log line, or the writer's message box) otherwise.
// *screenRead (when given) tells whether the screen was read and handed to
// the writer: FALSE for a failure before any file was opened, which only
// the log tells of.
BOOL CaptureScreenToJpeg(const char* path, int quality, BOOL* screenRead = nullptr);
