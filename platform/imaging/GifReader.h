#pragma once
// GIF pictures through giflib, every frame composed in full on the logical
// screen (disposal methods honoured) with its delay. When all frames share
// the global colour table and one transparent index the picture keeps that
// palette; otherwise its frames are 32-bit with transparent pixels in alpha.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadGif(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
