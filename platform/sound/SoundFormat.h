#pragma once
// What a sound file holds, read from its headers without decoding it: the
// format (WAV, MP3 or Ogg Vorbis) and how long it plays. Every backend
// refuses bytes that are none of the three; the timed backends (silent and
// recording) play a sound for exactly this long.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::sound {

enum class SoundFormat { Wave, Mp3, OggVorbis };

struct SoundInfo {
    SoundFormat format = SoundFormat::Wave;
    uint32_t lengthMs = 0;  // the decoded length, rounded down
};

// The format and length of a whole sound file in memory; nothing when the
// bytes are none of the three formats or their headers do not hold together.
// A file cut short counts for what it holds.
std::optional<SoundInfo> ProbeSound(const unsigned char* data, size_t size);

// The size a RIFF file announces in its first 8 bytes (its chunk size + 8),
// or 0 when the bytes do not start with "RIFF". Sounds handed over in memory
// carry no size of their own; this is how far they reach.
size_t RiffFileSize(const unsigned char* data);

} // namespace platform::sound
