/*
 * Fills a palette record either from a ".quad" byte block or from raw R, G, B triples, and maps
 * any colour to its nearest entry. Load and Set both zero every colour before copying, so entries
 * past the count are always zero.
 */
#include "engine/PaletteRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/EngineLog.h"
#include "engine/LittleEndian.h"

namespace {

// The whole field is zeroed and at most 31 bytes are copied, so the name always ends in a zero.
void CopyName(char* out, const char* name, size_t length) {
    memset(out, 0, PaletteRecord::kNameSize);
    length = std::min(length, PaletteRecord::kNameSize - 1);
    memcpy(out, name, length);
}

} // namespace

int PaletteRecord::Load(const BYTE* data, size_t size) {
    if (data == nullptr)
        return 0;
    const char* name = reinterpret_cast<const char*>(data);
    // strnlen is bounded by both size and 32, so a short block or a name with no terminator is
    // never read past.
    CopyName(m_szName, name, strnlen(name, std::min(size, kNameSize)));

    // The count is read only when both of its bytes are present.
    DWORD stated = size >= kColoursOffset ? ReadLe16(data + kCountOffset) : 0;
    // Only whole triples count: a 40-byte block holds 2 colours, and if it states 5, 2 are loaded
    // and a line is logged.
    size_t present = size > kColoursOffset ? (size - kColoursOffset) / 3 : 0;
    DWORD count = static_cast<DWORD>(std::min<size_t>({stated, kPaletteEntries, present}));
    if (count != stated || size < kColoursOffset)
        WriteLog("quad:调色板%s长度错误,声明%u色,实际载入%u色!", m_szName, stated, count);

    memset(m_colours, 0, sizeof m_colours);
    if (count > 0)
        memcpy(m_colours, data + kColoursOffset, count * 3);
    m_dwCount = count;
    return 0;
}

void PaletteRecord::Set(const BYTE* colours, int count, const char* name) {
    count = std::clamp(count, 0, kPaletteEntries);
    if (colours == nullptr)
        count = 0;
    memset(m_colours, 0, sizeof m_colours);
    if (count > 0)
        memcpy(m_colours, colours, static_cast<size_t>(count) * 3);
    m_dwCount = static_cast<DWORD>(count);
    CopyName(m_szName, name != nullptr ? name : "", name != nullptr ? strnlen(name, kNameSize) : 0);
}

int PaletteRecord::NearestIndex(int r, int g, int b) const {
    // Components are bytes; holding them there keeps the cubes inside 32 bits.
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    int best = 0;
    int bestDistance = 1000000;
    for (DWORD i = 0; i < m_dwCount; ++i) {
        int dr = m_colours[3 * i] - r;
        int dg = m_colours[3 * i + 1] - g;
        int db = m_colours[3 * i + 2] - b;
        // Each term can reach 255^3 = 16581375, so entries 1000000 or more away never replace
        // entry 0 as the best.
        int distance = std::abs(dr * dr * dr) + std::abs(dg * dg * dg) + std::abs(db * db * db);
        if (distance == 0)
            return static_cast<int>(i);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int PaletteRecord::NearestIndexOfColour(DWORD colour) const {
    // Red sits in the low byte.
    return NearestIndex(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
