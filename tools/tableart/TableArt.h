#pragma once
// The table's art: every picture the table registers by name, in the
// "Common" folder and in each style's folder under "skins", plus the default
// game ini that names the styles. Deterministic: the same bytes on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace tableart {

constexpr uint32_t kNoColourKey = 0xFFFFFFFF;

struct ArtFile {
    std::string path;  // relative to the program folder, '/' separated, GBK
    std::vector<uint8_t> bytes;
    uint32_t colourKey = kNoColourKey;  // 0x00BBGGRR the table loads it with
};

// The game ini beside the executable, and what a fresh one holds.
constexpr const char* kGameIniName = "Qorv.ini";
std::string DefaultGameIni();

// Every file; empty (with the reason in error) when a font file is missing.
std::vector<ArtFile> MakeTableArt(std::string* error);

// Writes every file below programFolder (a path of the file system ending in
// '/'); a file whose bytes are already there is left untouched, and the game
// ini is written only when there is none (it holds the player's settings).
bool WriteTableArt(const std::string& programFolder, std::string* error);

}  // namespace tableart
