#pragma once
// Our reader of WBMP (type 0) pictures: a black and white palette picture.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadWbmp(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
