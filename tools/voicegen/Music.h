#pragma once
// The background music of each table style: a short loop of plucked notes on
// a pentatonic scale over a soft bass, synthesized here and encoded as MP3
// by the generator. Each style has a tune of its own.

#include <cstdint>
#include <vector>

namespace voicegen {

constexpr int kMusicRate = 44100;
constexpr int kMusicChannels = 2;

// The loop of the style with this index (any index: the tunes repeat), as
// interleaved 16-bit stereo samples at kMusicRate.
std::vector<int16_t> ComposeLoop(int style);

} // namespace voicegen
