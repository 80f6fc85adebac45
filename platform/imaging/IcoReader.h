#pragma once
// Our reader of icon files (and cursors): the directory, then one image, a
// DIB with its AND mask (which becomes the alpha channel) or an embedded PNG.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

// The largest image of the file (the deepest of equals).
bool ReadIco(const uint8_t* data, size_t size, Picture& picture, std::string& error);
// What the directory says of the image chosen: a cursor file (type 2) keeps
// the hot spot where an icon file keeps its planes and bit count.
struct IcoImageInfo {
    bool cursor = false;
    int hotspotX = 0;
    int hotspotY = 0;
};

// The image nearest to width x height: an exact size, else the smallest
// larger one, else the largest. 0 x 0 asks for the largest.
bool ReadIcoSized(const uint8_t* data, size_t size, int width, int height, Picture& picture,
                  std::string& error, IcoImageInfo* info = nullptr);

} // namespace platform::imaging
