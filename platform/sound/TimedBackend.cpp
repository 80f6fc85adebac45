/*
 * Times sounds without playing them. Load keeps only the use, name, header length and byte count,
 * and it never fails. Play ignores volume and gives each voice an end time: the layer's monotonic
 * clock plus the sound's length. A voice plays until it is stopped or the clock reaches its end,
 * and ended voices are erased at the next Play.
 */
#include "platform/sound/TimedBackend.h"

#include <iterator>

#include "platform/base/Time.h"

namespace platform::sound {
namespace {

uint64_t Now() { return CurrentClock().MonotonicMs(); }

} // namespace

SoundId TimedBackend::Load(std::vector<unsigned char> bytes, const SoundInfo& info, SoundUse use,
                           const std::string& name) {
    const SoundId id = m_nextSound++;
    m_sounds[id] = Sound{use, name, info.lengthMs, bytes.size()};
    return id;
}

void TimedBackend::Unload(SoundId sound) {
    // Voices are only marked stopped here; the next Play erases them.
    for (auto& [id, voice] : m_voices) {
        if (voice.sound == sound) Stop(id);
    }
    m_sounds.erase(sound);
}

uint32_t TimedBackend::LengthMs(SoundId sound) {
    const Sound* found = FindSound(sound);
    return found ? found->lengthMs : 0;
}

VoiceId TimedBackend::Play(SoundId sound, int /*volume*/) {
    const Sound* found = FindSound(sound);
    if (!found) return 0;
    ForgetEndedVoices();
    const VoiceId id = m_nextVoice++;
    // A length of 1500 at clock 10000 gives endMs 11500, so the voice is playing at 11499 and
    // ended at 11500; a zero-length sound never plays.
    m_voices[id] = Voice{sound, Now() + found->lengthMs, false};
    return id;
}

void TimedBackend::Stop(VoiceId voice) {
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) it->second.stopped = true;
}

bool TimedBackend::IsPlaying(VoiceId voice) {
    const Voice* found = FindVoice(voice);
    return found && !found->stopped && Now() < found->endMs;
}

const TimedBackend::Sound* TimedBackend::FindSound(SoundId sound) const {
    auto it = m_sounds.find(sound);
    return it == m_sounds.end() ? nullptr : &it->second;
}

const TimedBackend::Voice* TimedBackend::FindVoice(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

void TimedBackend::ForgetEndedVoices() {
    const uint64_t now = Now();
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        it = (it->second.stopped || now >= it->second.endMs) ? m_voices.erase(it) : std::next(it);
    }
}

} // namespace platform::sound
