#pragma once
// Picture decoding into the engine's image record: every format that the
// platform's picture layer reads, converted into 32-bit blue-green-red-alpha
// pixels or palette indices, frames stacked vertically, with the transparent
// key and the frame durations.

#include <cstddef>

#include "engine/ImageInfo.h"
#include "platform/base/Types.h"

// The key colour of pictures without a transparent colour of their own, as
// 0x00BBGGRR (magenta).
constexpr DWORD kDefaultKeyColour = 0xff00ff;
// Duration of frame 0 of an animation, and of every frame before the
// decoder's delays are read, in milliseconds.
constexpr DWORD kDefaultFrameDuration = 100;

// Decodes a picture held in memory; extension (with its dot, lower case)
// picks the format. Refused (false) when the format is not one of the
// engine's or the picture does not fit the record's fields; then info is left
// as it was. On success info owns new pixels, palette (always
// kPaletteEntries entries) and durations; info->dwKey is kept.
bool DecodeImageMemory(const BYTE* data, size_t size, const char* extension, ImageInfo* info);
// Reads the whole file (ReadWholeFile) and decodes it with DecodeImageMemory.
bool LoadImageFile(const char* path, const char* extension, ImageInfo* info);
