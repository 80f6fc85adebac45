#pragma once
// TIFF pictures through libtiff (the first page): 8-bit and smaller palette
// images keep their palette; everything else is read as 32-bit pixels with
// alpha when the file has an alpha sample.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadTiff(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
