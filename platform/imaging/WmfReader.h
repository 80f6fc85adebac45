#pragma once
// Our player of Windows metafiles (WMF), placeable or plain: the drawing
// records (pens, brushes, lines, rectangles, ellipses, polygons, the window's
// origin and extent) are played on a 32-bit bitmap of the picture's size
// through our GDI; what the metafile does not paint stays transparent. Other
// records are skipped.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

// Dots an inch at which a placeable metafile's bounding box becomes pixels.
constexpr int kWmfDotsPerInch = 96;

bool ReadWmf(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
