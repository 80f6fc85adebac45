/*
 * Drives SDL2_mixer for the backend interface. Open starts the audio and reads back the granted
 * format, which Load uses to turn a decoded chunk's byte count into milliseconds. A sound is a
 * decoded chunk or a streamed music object, and a voice records its sound and its mixer channel,
 * with kMusic for music. Because channels and the single music slot are reused, m_channelVoice and
 * m_musicVoice record which voice owns each, and IsPlaying and Stop act only for that owner.
 */
#include "platform/sound/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>
#include <iterator>

namespace platform::sound {
namespace {

// The mixer's output: CD rate, 16-bit stereo, about 23 ms per buffer.
constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
// Channels for effects and samples; more are added when all are busy.
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

bool IsNoDeviceDriver(const char* name) {
    return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "disk") == 0);
}

// Clamps to 0..100 and scales to the mixer's range, so 50 becomes 50 * 128 / 100 = 64.
int MixerVolume(int volume) {
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
    return volume * MIX_MAX_VOLUME / 100;
}

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(const char* driver, bool acceptNoDevice) {
    // The hint overrides any environment choice and is reset right after the start, so it governs
    // only this initialisation.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (started != 0) {
        std::fprintf(stderr, "sound: SDL2 audio does not start: %s\n", SDL_GetError());
        return nullptr;
    }
    if (!acceptNoDevice && IsNoDeviceDriver(SDL_GetCurrentAudioDriver())) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        std::fprintf(stderr, "sound: no audio device: %s\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    Uint16 format = 0;
    // The granted spec may differ from the request, and later length math uses these values; for
    // 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes.
    Mix_QuerySpec(&backend->m_rate, &format, &backend->m_channels);
    backend->m_bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * backend->m_channels;
    // The owner map covers as many channels as the mixer actually granted, each owned by no voice
    // (0).
    backend->m_channelVoice.assign(Mix_AllocateChannels(kFirstChannels), 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Everything stops before any chunk or music is freed, so the audio thread never mixes freed
    // data.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [id, sound] : m_sounds) {
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
        if (sound.music) Mix_FreeMusic(sound.music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundId SdlMixerBackend::Load(std::vector<unsigned char> bytes, const SoundInfo& info, SoundUse use,
                              const std::string& name) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return 0;  // SDL2 reads memory by int sizes
    Sound sound;
    sound.lengthMs = info.lengthMs;
    if (use == SoundUse::Music) {
        // Music streams from this buffer while it plays, so the sound keeps it; moving the Sound
        // into the map keeps the same buffer.
        sound.bytes = std::move(bytes);
        sound.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size())), 1);
    } else {
        sound.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (sound.chunk && m_bytesPerFrame > 0 && m_rate > 0)
            sound.lengthMs = static_cast<uint32_t>(uint64_t{sound.chunk->alen} / m_bytesPerFrame * 1000 / m_rate);
    }
    if (!sound.chunk && !sound.music) {
        std::fprintf(stderr, "sound: cannot decode %s: %s\n", name.c_str(), Mix_GetError());
        return 0;
    }
    const SoundId id = m_nextSound++;
    m_sounds.emplace(id, std::move(sound));
    return id;
}

void SdlMixerBackend::Unload(SoundId id) {
    auto found = m_sounds.find(id);
    if (found == m_sounds.end()) return;
    // Each voice of this sound is halted and forgotten before its chunk or music is freed.
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (it->second.sound != id) {
            ++it;
            continue;
        }
        Stop(it->first);
        it = m_voices.erase(it);
    }
    if (found->second.chunk) Mix_FreeChunk(found->second.chunk);
    if (found->second.music) Mix_FreeMusic(found->second.music);
    m_sounds.erase(found);
}

uint32_t SdlMixerBackend::LengthMs(SoundId id) {
    auto found = m_sounds.find(id);
    return found == m_sounds.end() ? 0 : found->second.lengthMs;
}

VoiceId SdlMixerBackend::Play(SoundId id, int volume) {
    auto found = m_sounds.find(id);
    if (found == m_sounds.end()) return 0;
    ForgetEndedVoices();
    // The id is consumed only once playback starts, so a failed start leaves m_nextVoice
    // unchanged.
    const VoiceId voice = m_nextVoice;
    if (found->second.music) {
        Mix_VolumeMusic(MixerVolume(volume));
        if (Mix_PlayMusic(found->second.music, 0) != 0) return 0;
        // New music replaces any music that is playing; the earlier music voice no longer matches
        // m_musicVoice, so it reads as ended.
        m_musicVoice = voice;
        m_voices[voice] = Voice{id, kMusic};
    } else {
        const int channel = FreeChannel();
        if (channel < 0) return 0;
        Mix_Volume(channel, MixerVolume(volume));
        if (Mix_PlayChannel(channel, found->second.chunk, 0) != channel) return 0;
        // A reused channel now belongs to this voice, so its previous voice reads as ended.
        m_channelVoice[channel] = voice;
        m_voices[voice] = Voice{id, channel};
    }
    ++m_nextVoice;
    return voice;
}

void SdlMixerBackend::Stop(VoiceId voice) {
    // A voice that ended, or whose channel another voice took over, is left alone; past this check
    // the voice is known to exist.
    if (!IsPlaying(voice)) return;
    const int channel = m_voices[voice].channel;
    if (channel == kMusic) {
        Mix_HaltMusic();
    } else {
        Mix_HaltChannel(channel);
    }
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) {
    auto found = m_voices.find(voice);
    if (found == m_voices.end()) return false;
    const int channel = found->second.channel;
    if (channel == kMusic) return m_musicVoice == voice && Mix_PlayingMusic();
    return m_channelVoice[channel] == voice && Mix_Playing(channel);
}

// A channel that plays nothing; the mixer grows while all are busy.
int SdlMixerBackend::FreeChannel() {
    // When every channel is busy the count doubles, 32 to 64 to 128 to 256, and the first new
    // channel is returned; at 256, or when the mixer grants no more, it returns -1 and Play
    // returns 0.
    for (size_t c = 0; c < m_channelVoice.size(); ++c) {
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    const int had = static_cast<int>(m_channelVoice.size());
    if (had >= kMostChannels) return -1;
    m_channelVoice.resize(Mix_AllocateChannels(had * 2), 0);
    return static_cast<int>(m_channelVoice.size()) > had ? had : -1;
}

void SdlMixerBackend::ForgetEndedVoices() {
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        it = IsPlaying(it->first) ? std::next(it) : m_voices.erase(it);
    }
}

} // namespace platform::sound
