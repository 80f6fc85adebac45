#pragma once
// The real device: SDL2_mixer on SDL2's audio. Effects and samples are
// decoded whole when loaded and play on mixer channels, as many at once as
// are asked for; music is streamed from its file bytes, one piece at a time
// (a second piece that starts ends the first). SDL2's audio thread mixes, so
// no call waits for a sound to play; loading an effect decodes it in the
// call, which for the client's short WAV effects is a copy and a conversion.

#include <map>
#include <memory>
#include <vector>

#include "platform/sound/SoundBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform::sound {

class SdlMixerBackend final : public SoundBackend {
public:
    // Starts SDL2's audio on `driver` (SDL2's own choice when null) and opens
    // the mixer; null when that fails, or when the driver is SDL2's "dummy"
    // or "disk" and acceptNoDevice is false.
    static std::unique_ptr<SdlMixerBackend> Open(const char* driver, bool acceptNoDevice);
    ~SdlMixerBackend() override;

    SoundId Load(std::vector<unsigned char> bytes, const SoundInfo& info, SoundUse use,
                 const std::string& name) override;
    void Unload(SoundId sound) override;
    // Effects and samples: the length of the decoded samples; music: the
    // length its headers give.
    uint32_t LengthMs(SoundId sound) override;
    VoiceId Play(SoundId sound, int volume) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;

private:
    SdlMixerBackend() = default;

    struct Sound {
        std::vector<unsigned char> bytes;  // music reads from here while it plays
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        uint32_t lengthMs = 0;
    };
    static constexpr int kMusic = -1;  // the channel of a music voice
    struct Voice {
        SoundId sound = 0;
        int channel = kMusic;
    };

    int FreeChannel();
    void ForgetEndedVoices();

    std::map<SoundId, Sound> m_sounds;
    std::map<VoiceId, Voice> m_voices;
    std::vector<VoiceId> m_channelVoice;  // the voice each mixer channel plays last
    VoiceId m_musicVoice = 0;
    SoundId m_nextSound = 1;
    VoiceId m_nextVoice = 1;
    int m_rate = 0;
    int m_channels = 0;
    int m_bytesPerFrame = 0;
};

} // namespace platform::sound
