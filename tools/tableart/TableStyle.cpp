#include "tools/tableart/TableStyle.h"

namespace tableart {

const std::vector<TableStyle>& TableStyles() {
    static const std::vector<TableStyle> styles = {
        // Ivory tiles with deep blue backs on green felt.
        {"Classic", 0xFFF7F1DE, 0xFF2457A8, 0xFF1E6B3C, 0xFF236F41, 0xFF5A3A1E, 0xFFB08A4A, 0},
        // White tiles with orange backs and a dark outline on a blue cloth, dark
        // enough for the seats' white and yellow names.
        {"Carton", 0xFFFFFFFF, 0xFFF28A1C, 0xFF2F78B8, 0xFF3C85C4, 0xFF2C4F8A, 0xFF8FC3F0, 0xFF2A2A3A},
        // Cream tiles with jade green backs on burgundy cloth.
        {"Jade", 0xFFF3EBD3, 0xFF1F9E76, 0xFF6A1E2B, 0xFF742533, 0xFF1F4F3F, 0xFF7CC9A8, 0},
    };
    return styles;
}

}  // namespace tableart
