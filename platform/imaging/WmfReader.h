#pragma once
// Windows metafiles (WMF), placeable or plain, played by libwmf's gd device
// on a 32-bit bitmap of the picture's size: shapes, text, bitmaps and
// clipping as libwmf draws them; what the metafile does not paint stays
// transparent.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

// Dots an inch at which a placeable metafile's bounding box becomes pixels.
constexpr int kWmfDotsPerInch = 96;

bool ReadWmf(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
