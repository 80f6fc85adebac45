/*
 * Extends TimedBackend by logging each load, unload, play, stop and noted call as a SoundEvent
 * with a time, for tests to read back. Each override does its work through TimedBackend and then
 * records an event. The log has its own mutex, separate from the output's lock, so reading or
 * clearing the log needs only that mutex.
 */
#include "platform/sound/RecordingBackend.h"

#include "platform/base/Time.h"

namespace platform::sound {

SoundId RecordingBackend::Load(std::vector<unsigned char> bytes, const SoundInfo& info, SoundUse use,
                               const std::string& name) {
    // The size is taken before the bytes are moved into TimedBackend::Load.
    const size_t size = bytes.size();
    const SoundId id = TimedBackend::Load(std::move(bytes), info, use, name);
    SoundEvent event = EventFor(SoundEvent::Type::Load, id);
    event.bytes = size;
    Add(std::move(event));
    return id;
}

void RecordingBackend::Unload(SoundId sound) {
    // The event is built before the unload, while the sound's name, use and length can still be
    // found.
    SoundEvent event = EventFor(SoundEvent::Type::Unload, sound);
    TimedBackend::Unload(sound);
    Add(std::move(event));
}

VoiceId RecordingBackend::Play(SoundId sound, int volume) {
    const VoiceId voice = TimedBackend::Play(sound, volume);
    // A failed play records nothing.
    if (voice == 0) return 0;
    SoundEvent event = EventFor(SoundEvent::Type::Play, sound);
    event.voice = voice;
    event.volume = volume;
    Add(std::move(event));
    return voice;
}

void RecordingBackend::Stop(VoiceId voice) {
    const Voice* found = FindVoice(voice);
    // Stopping an unknown or finished voice records nothing, so the log shows only the stops that
    // cut a sound short.
    if (!found || !IsPlaying(voice)) return;
    SoundEvent event = EventFor(SoundEvent::Type::Stop, found->sound);
    event.voice = voice;
    TimedBackend::Stop(voice);
    Add(std::move(event));
}

void RecordingBackend::NoteCall(std::string_view call) {
    SoundEvent event;
    event.type = SoundEvent::Type::Call;
    event.text = std::string(call);
    Add(std::move(event));
}

std::vector<SoundEvent> RecordingBackend::Events() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_events;
}

std::vector<SoundEvent> RecordingBackend::Events(SoundEvent::Type type) const {
    std::vector<SoundEvent> chosen;
    // The loop works on the copy that Events() returns, so moving events out of it leaves m_events
    // untouched.
    for (SoundEvent& event : Events()) {
        if (event.type == type) chosen.push_back(std::move(event));
    }
    return chosen;
}

void RecordingBackend::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.clear();
}

void RecordingBackend::Add(SoundEvent event) {
    // The time is taken before the lock.
    event.timeMs = CurrentClock().MonotonicMs();
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back(std::move(event));
}

SoundEvent RecordingBackend::EventFor(SoundEvent::Type type, SoundId sound) const {
    SoundEvent event;
    event.type = type;
    event.sound = sound;
    if (const Sound* found = FindSound(sound)) {
        event.text = found->name;
        event.use = found->use;
        event.lengthMs = found->lengthMs;
    }
    return event;
}

} // namespace platform::sound
