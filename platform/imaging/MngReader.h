#pragma once
// MNG pictures (and the PNG and JNG streams it also reads) through libmng:
// the animation is played once on a virtual clock, each frame captured in
// full on a 32-bit canvas with the time until the next one as its delay.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadMng(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
