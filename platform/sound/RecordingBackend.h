#pragma once
// The recording backend: the silent backend that also writes down, with the
// time on the layer's clock, every call that reached the sound functions and
// every sound loaded, started, stopped and unloaded. It is the backend until
// the program starts its audio (AudioOutput.h), so tests and tools never make
// a sound; a test installs a fresh one with ScopedSoundRecorder and reads it.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/TimedBackend.h"

namespace platform::sound {

struct SoundEvent {
    enum class Type { Call, Load, Play, Stop, Unload };
    Type type = Type::Call;
    uint64_t timeMs = 0;     // the layer's clock
    std::string text;        // Call: the call; otherwise the sound's name
    SoundUse use = SoundUse::Effect;
    SoundId sound = 0;
    VoiceId voice = 0;       // Play and Stop
    int volume = 0;          // Play
    uint32_t lengthMs = 0;   // Load and Play: how long one playback lasts
    size_t bytes = 0;        // Load: size of the file
};

class RecordingBackend final : public TimedBackend {
public:
    SoundId Load(std::vector<unsigned char> bytes, const SoundInfo& info, SoundUse use,
                 const std::string& name) override;
    void Unload(SoundId sound) override;
    VoiceId Play(SoundId sound, int volume) override;
    void Stop(VoiceId voice) override;
    void NoteCall(std::string_view call) override;

    // A copy of the record so far; may be read from any thread.
    std::vector<SoundEvent> Events() const;
    // The events of one type, in order.
    std::vector<SoundEvent> Events(SoundEvent::Type type) const;
    void Clear();

private:
    void Add(SoundEvent event);
    SoundEvent EventFor(SoundEvent::Type type, SoundId sound) const;

    mutable std::mutex m_lock;
    std::vector<SoundEvent> m_events;
};

} // namespace platform::sound
