#pragma once
// Our reader of Windows bitmaps: BMP files and the device-independent bitmaps
// inside icons. 1, 4 and 8 bits give palette pictures; 16, 24 and 32 bits
// true colour (with alpha when a 32-bit bitmap carries one); RLE4, RLE8 and
// bit fields are read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/ByteReader.h"
#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadBmp(const uint8_t* data, size_t size, Picture& picture, std::string& error);

// A DIB whose header starts at headerOffset. bitsOffset 0 means the bits
// follow the colour table. An icon's DIB has a doubled height and an AND mask
// after its colour bits, which becomes the alpha channel.
bool ReadDib(const ByteReader& in, size_t headerOffset, size_t bitsOffset, bool iconEntry, Picture& picture,
             std::string& error);

} // namespace platform::imaging
