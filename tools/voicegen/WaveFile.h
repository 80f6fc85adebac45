#pragma once
// The wave files the generator writes: 16-bit PCM in a RIFF container, the
// form the sound layer and every player read.

#include <cstdint>
#include <string>
#include <vector>

namespace voicegen {

// Writes interleaved samples of the given rate and channel count; false with
// the reason.
bool WriteWave(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels,
               std::string* error);

} // namespace voicegen
