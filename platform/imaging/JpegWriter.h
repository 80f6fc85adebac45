#pragma once
// JPEG writing through libjpeg (screenshots). libjpeg's errors come back as
// a failure instead of ending the process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::imaging {

// rgb: rows of red, green, blue bytes; row r starts at rgb + r * strideBytes
// (a negative stride writes a bottom-up buffer top row first). Quality 1-100,
// baseline.
bool EncodeJpeg(const uint8_t* rgb, int width, int height, ptrdiff_t strideBytes, int quality,
                std::vector<uint8_t>& out, std::string* error = nullptr);
// The same written to a file of the file system.
bool SaveJpeg(const std::string& path, const uint8_t* rgb, int width, int height, ptrdiff_t strideBytes,
              int quality, std::string* error = nullptr);

} // namespace platform::imaging
