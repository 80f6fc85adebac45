/*
 * Runs PlaySound and sndPlaySound on the current sound backend, with one effect slot shared by
 * both. PlayEffect works under the output's lock: it logs the call, reads the sound from a
 * resource, from memory or from a file, loads it, ends the previous effect and plays the new one.
 * The slot is noted with the backend's generation, as the MCI devices are, so a replaced backend
 * starts with an empty slot. A synchronous call then polls its voice with the lock released.
 */
#include "platform/sound/PlaySound.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/Time.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/SoundSource.h"

namespace platform::sound {
namespace {

// How often a synchronous call looks whether its effect has ended.
constexpr DWORD kSyncPollMs = 10;

// The one effect, under the output's lock; ids of the backend whose
// generation is noted.
struct EffectSlot {
    uint64_t generation = 0;
    SoundId sound = 0;
    VoiceId voice = 0;
};
EffectSlot g_effect;

EffectSlot& CurrentSlot(AudioOutput& output) {
    // The old backend's sound is not unloaded, because Install has already destroyed that backend.
    if (g_effect.generation != output.Generation()) g_effect = EffectSlot{output.Generation()};
    return g_effect;
}

void EndEffect(SoundBackend& backend, EffectSlot& slot) {
    if (slot.sound) backend.Unload(slot.sound);
    slot.sound = 0;
    slot.voice = 0;
}

// SND_RESOURCE contains the SND_MEMORY bit, so that bit is masked out: 0x00040004 without 0x4
// leaves 0x00040000. A resource is therefore never mistaken for memory.
bool FromResource(DWORD flags) { return (flags & (SND_RESOURCE & ~SND_MEMORY)) != 0; }
bool FromMemory(DWORD flags) { return !FromResource(flags) && (flags & SND_MEMORY) != 0; }

std::string SourceName(LPCSTR sound, DWORD flags) {
    if (!sound) return "(null)";
    if (FromMemory(flags)) return "<memory>";
    return DescribeName(sound);
}

bool ReadEffect(LPCSTR sound, DWORD flags, Bytes* bytes) {
    if (FromResource(flags)) return ReadSoundResource(sound, bytes);
    if (FromMemory(flags)) return ReadRiffMemory(sound, bytes);
    return ReadSoundFile(sound, bytes);
}

std::string DescribeCall(const char* function, LPCSTR sound, DWORD flags) {
    char flagText[16];
    std::snprintf(flagText, sizeof flagText, "0x%X", static_cast<unsigned>(flags));
    const std::string name = SourceName(sound, flags);
    // Memory pointers and integer resource ids are not shown as quoted strings.
    const bool quoted = sound && !FromMemory(flags) && !IS_INTRESOURCE(sound);
    return std::string(function) + "(" + (quoted ? "\"" + name + "\"" : name) + ", " + flagText + ")";
}

BOOL PlayEffect(const char* function, LPCSTR sound, DWORD flags) {
    AudioOutput& output = AudioOutput::Instance();
    std::unique_lock<std::mutex> hold(output.Lock());
    SoundBackend& backend = output.Current();
    backend.NoteCall(DescribeCall(function, sound, flags));
    EffectSlot& slot = CurrentSlot(output);
    if (!sound || (flags & SND_PURGE)) {
        EndEffect(backend, slot);
        return TRUE;
    }
    // A voice that has finished does not block the new effect; only one still playing does.
    if ((flags & SND_NOSTOP) && slot.voice && backend.IsPlaying(slot.voice)) return FALSE;

    Bytes bytes;
    const std::string name = SourceName(sound, flags);
    if (!ReadEffect(sound, flags, &bytes)) {
        std::fprintf(stderr, "sound: no such sound: %s\n", name.c_str());
        return FALSE;
    }
    const SoundId loaded = LoadSound(backend, std::move(bytes), SoundUse::Effect, name);
    if (!loaded) return FALSE;
    // The old effect is ended only after the new one has loaded, so a sound that cannot be read or
    // decoded leaves the old one playing.
    EndEffect(backend, slot);
    slot.sound = loaded;
    slot.voice = backend.Play(loaded, 100);
    // slot.sound stays set when Play fails, so the next call or a purge unloads it.
    if (!slot.voice) return FALSE;
    if (flags & SND_ASYNC) return TRUE;

    // Synchronous: wait, without the lock, until it ends, is ended by another
    // call, or the backend changes.
    const uint64_t generation = output.Generation();
    const VoiceId voice = slot.voice;
    // Current() is read again each round, and the generation is tested first, so IsPlaying is
    // never asked of a backend that did not make this voice.
    while (output.Generation() == generation && output.Current().IsPlaying(voice)) {
        hold.unlock();
        ::Sleep(kSyncPollMs);
        hold.lock();
    }
    // TRUE even when another call or a backend change cut the wait short.
    return TRUE;
}

} // namespace
} // namespace platform::sound

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags) {
    return platform::sound::PlayEffect("PlaySound", sound, flags);
}

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
    return platform::sound::PlayEffect("sndPlaySound", sound, flags);
}
