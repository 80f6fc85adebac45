#pragma once
// PNG writing through libpng, for screenshots of surfaces and for tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::imaging {

// pixels: rows of 32-bit blue-green-red-alpha words; row r starts at
// pixels + r * strideBytes. Without withAlpha the picture is opaque RGB.
bool EncodePng(const uint8_t* pixels, int width, int height, ptrdiff_t strideBytes, bool withAlpha,
               std::vector<uint8_t>& out, std::string* error = nullptr);
// The same written to a file (a path of the file system, UTF-8).
bool SavePng(const std::string& path, const uint8_t* pixels, int width, int height, ptrdiff_t strideBytes,
             bool withAlpha, std::string* error = nullptr);

// Writes bytes to a file of the file system; false when it cannot.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace platform::imaging
