#pragma once
// What actually plays the layer's sounds. PlaySound's effect, the MCI music
// devices and the engine's samples all load whole sound files into the
// backend in use and start, stop and watch playbacks ("voices") of them.
// Three backends exist: the SDL2_mixer device, a silent one and a recording
// one for tests (AudioOutput.h says which one runs when). Every call comes
// with the layer's sound lock held, so a backend needs no lock of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/SoundFormat.h"

namespace platform::sound {

// Ids issued by a backend; 0 is none. Ids are never reused by one backend.
using SoundId = uint32_t;
using VoiceId = uint32_t;

// Who loaded a sound: the SDL2 backend streams music and decodes the rest
// whole; the record says it.
enum class SoundUse { Effect, Music, Sample };

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // Takes a whole sound file whose headers ProbeSound read as `info`.
    // `name` says where it came from (a path, "#29010" for a resource,
    // "<memory>"), for the record and the log. 0 when it cannot be decoded.
    virtual SoundId Load(std::vector<unsigned char> bytes, const SoundInfo& info, SoundUse use,
                         const std::string& name) = 0;
    // Stops its voices and forgets it.
    virtual void Unload(SoundId sound) = 0;
    // How long one playback lasts, in milliseconds.
    virtual uint32_t LengthMs(SoundId sound) = 0;
    // Starts a playback from the beginning at a volume of 0 to 100 and
    // returns at once; 0 when it cannot start.
    virtual VoiceId Play(SoundId sound, int volume) = 0;
    // Ends a playback early; a voice that has ended already is left alone.
    virtual void Stop(VoiceId voice) = 0;
    // True until the voice has played to its end or was stopped.
    virtual bool IsPlaying(VoiceId voice) = 0;

    // Told of every call that reaches the layer's sound functions, in a
    // readable form (`PlaySound("a.wav", 0x20011)`); only the recorder keeps it.
    virtual void NoteCall(std::string_view /*call*/) {}
};

} // namespace platform::sound
