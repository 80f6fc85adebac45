#include "script/ScriptFrame.h"

size_t ScriptCharLength(const std::string& text, size_t i) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size())
        return 2;
    return 1;
}
