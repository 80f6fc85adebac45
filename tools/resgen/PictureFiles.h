#pragma once
// Our writers of the two picture files the executable carries: a 24-bit BMP
// (bitmaps) and an ICO with 32-bit images and their AND masks (icons).

#include <cstdint>
#include <vector>

#include "tools/resgen/Raster.h"

namespace resgen {

using Bytes = std::vector<uint8_t>;

// The raster laid over an opaque background colour (0xRRGGBB), bottom-up rows.
Bytes EncodeBmp(const Raster& raster, uint32_t background);
// One directory entry per raster, in the order given; alpha below half is
// transparent in the AND mask, for readers that ignore the alpha channel.
Bytes EncodeIco(const std::vector<Raster>& images);

// Little-endian appenders shared with the wave writer.
void Put16(Bytes& out, uint32_t value);
void Put32(Bytes& out, uint32_t value);

}  // namespace resgen
