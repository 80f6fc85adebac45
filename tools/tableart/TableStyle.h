#pragma once
// The table styles the generator draws, each into its own folder: the tiles'
// face and back colours, the cloth and the frames of bars and panels. The
// first is the default style.

#include <cstdint>
#include <vector>

namespace tableart {

struct TableStyle {
    const char* name = "";     // folder under "skins"
    uint32_t ivory = 0;        // tile face
    uint32_t back = 0;         // tile back layer
    uint32_t cloth = 0;        // table cloth
    uint32_t clothPattern = 0; // the cloth's pattern
    uint32_t panel = 0;        // bars, plates and frames
    uint32_t panelLight = 0;
    uint32_t outline = 0;      // drawn around tiles when set (alpha 255)
};

const std::vector<TableStyle>& TableStyles();

// Colours of the tiles' symbols, the same in every style.
constexpr uint32_t kSymbolRed = 0xFFC41E22;
constexpr uint32_t kSymbolGreen = 0xFF16763A;
constexpr uint32_t kSymbolBlue = 0xFF1D3C8F;
constexpr uint32_t kSymbolBlack = 0xFF1B1B24;
// The face colour of wild tiles: a golden tint that stands out in every style.
constexpr uint32_t kWildIvory = 0xFFF6D77A;

}  // namespace tableart
