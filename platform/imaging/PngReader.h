#pragma once
// PNG pictures through libpng: palette and grey pictures keep a palette
// (with the transparent index, or an alpha channel when several entries are
// translucent), true-colour pictures give 32-bit pixels with their alpha or
// their transparent colour.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/Picture.h"

namespace platform::imaging {

bool ReadPng(const uint8_t* data, size_t size, Picture& picture, std::string& error);

} // namespace platform::imaging
