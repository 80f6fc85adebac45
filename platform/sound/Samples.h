#pragma once
// Samples for the engine's sound player: short sounds loaded whole, from
// memory or from a file, and played many at once. Each sample allows at most
// a set number of playbacks at a time; one more takes over the playback that
// has played longest. This is the audio library that the player loads when
// it is there; here it always is, on whatever backend plays (AudioOutput.h).
// Handles stay valid until FreeSample, FreeSamples or a change of backend.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::sound {

using SampleHandle = uint32_t;    // 0: none
using PlaybackHandle = uint32_t;  // 0: none

// Makes samples loadable; true when they can play.
bool InitSamples();
// Stops every playback and frees every sample; loading needs InitSamples again.
void FreeSamples();

// A whole WAV, MP3 or Ogg Vorbis file (copied); maxPlaybacks from 1 up.
// 0 before InitSamples, and when the bytes are no sound.
SampleHandle LoadSample(const void* data, size_t size, int maxPlaybacks);
SampleHandle LoadSampleFile(std::string_view path, int maxPlaybacks);
void FreeSample(SampleHandle sample);

// A new playback from the start at a volume of 0 to 100; returns at once.
PlaybackHandle PlaySample(SampleHandle sample, int volume);
bool IsSamplePlaying(PlaybackHandle playback);
// Stops every playback of every sample; the samples stay loaded.
void StopSamples();

} // namespace platform::sound
