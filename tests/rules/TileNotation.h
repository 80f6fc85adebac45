#pragma once
// Hands written the way players write them: digits followed by their suit,
// "123m" characters, "456s" bamboo, "789p" dots, "1234567z" east, south, west,
// north, red, green, white, "1f" the first flower. Spaces are ignored.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/TileCoding.h"

namespace mjtest {

using mj::TileId;
using mj::TileIndex;
using Counts = std::array<int32_t, mj::kTileCountsSize>;

// The tile id of a kind's given copy (0..3).
inline TileId TileOfKind(char suit, int value, int copy) {
    switch (suit) {
    case 'm':
        return (value - 1) + 9 * copy;
    case 's':
        return 36 + (value - 1) + 9 * copy;
    case 'p':
        return 72 + (value - 1) + 9 * copy;
    case 'z':
        return 108 + (value - 1) + 7 * copy;
    case 'f':
        return 135 + value;
    default:
        throw std::invalid_argument(std::string("unknown suit ") + suit);
    }
}

// The ids of the written tiles, each kind's copies used in turn from firstCopy.
inline std::vector<TileId> Tiles(const std::string& text, int firstCopy = 0) {
    std::vector<TileId> tiles;
    std::array<int, 26 * 10> used{};
    std::string digits;
    for (char ch : text) {
        if (ch == ' ')
            continue;
        if (ch >= '1' && ch <= '9') {
            digits += ch;
            continue;
        }
        for (char d : digits) {
            if (ch < 'a' || ch > 'z')
                throw std::invalid_argument(std::string("unknown suit ") + ch);
            const int key = (ch - 'a') * 10 + (d - '0');
            const int copy = (firstCopy + used[key]++) % 4;
            tiles.push_back(TileOfKind(ch, d - '0', copy));
        }
        digits.clear();
    }
    if (!digits.empty())
        throw std::invalid_argument("digits without a suit in " + text);
    return tiles;
}

// The first copy of one written kind, e.g. Tile("5p").
inline TileId Tile(const std::string& text, int copy = 0) {
    return Tiles(text, copy).at(0);
}

inline TileIndex Index(const std::string& text) {
    return mj::GetTileIndex(Tile(text), 0);
}

inline Counts CountsOf(const std::vector<TileId>& tiles) {
    Counts counts{};
    mj::CountTilesByIndex(tiles.data(), static_cast<int>(tiles.size()), counts.data(), 0);
    return counts;
}

inline Counts CountsOf(const std::string& text) {
    return CountsOf(Tiles(text));
}

} // namespace mjtest
