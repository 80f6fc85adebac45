#pragma once
// Our reader of PCX pictures: 1, 2 and 4 bits (packed or in bit planes) with
// the header's colour map, 8 bits with the 256-colour palette at the end of
// the file, and 24 or 32 bits in three or four byte planes; run-length
// encoded or plain.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadPcx(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
