#pragma once
// The silent backend: nothing is heard, but every sound "plays" for its real
// length on the layer's clock, so that the sound functions answer as they
// would with a device (a second effect with SND_NOSTOP is dropped while the
// first lasts, music reports "playing" until its end). Used where no audio
// device exists, and as the base of the recording backend.

#include <cstdint>
#include <map>

#include "platform/sound/SoundBackend.h"

namespace platform::sound {

class TimedBackend : public SoundBackend {
public:
    SoundId Load(std::vector<unsigned char> bytes, const SoundInfo& info, SoundUse use,
                 const std::string& name) override;
    void Unload(SoundId sound) override;
    uint32_t LengthMs(SoundId sound) override;
    VoiceId Play(SoundId sound, int volume) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;

protected:
    struct Sound {
        SoundUse use = SoundUse::Effect;
        std::string name;
        uint32_t lengthMs = 0;
        size_t bytes = 0;
    };
    struct Voice {
        SoundId sound = 0;
        uint64_t endMs = 0;
        bool stopped = false;
    };

    const Sound* FindSound(SoundId sound) const;
    const Voice* FindVoice(VoiceId voice) const;

private:
    // Voices that have ended are dropped as new ones start, so that a long
    // run does not pile them up.
    void ForgetEndedVoices();

    std::map<SoundId, Sound> m_sounds;
    std::map<VoiceId, Voice> m_voices;
    SoundId m_nextSound = 1;
    VoiceId m_nextVoice = 1;
};

} // namespace platform::sound
