#pragma once
// JPEG pictures through libjpeg: colour pictures give 32-bit pixels, grey
// ones a grey palette. libjpeg's errors come back as a failure instead of
// ending the process, and a truncated file is refused.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadJpeg(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
