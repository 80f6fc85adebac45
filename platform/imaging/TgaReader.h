#pragma once
// Our reader of TGA pictures: colour-mapped, true-colour (15, 16, 24, 32 bits)
// and grey images, plain or run-length encoded, in any of the four row orders.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadTga(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
