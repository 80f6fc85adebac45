/*
 * Holds the process's one AudioOutput and the functions that change its backend. Every change goes
 * through Install, which swaps the backend under the output's lock and bumps the generation, so
 * the sound functions drop ids made under the old backend. StartAudio tries SDL2_mixer and falls
 * back to the timed silent backend.
 */
#include "platform/sound/AudioOutput.h"

#include "platform/sound/SdlMixerBackend.h"
#include "platform/sound/TimedBackend.h"

namespace platform::sound {

AudioOutput& AudioOutput::Instance() {
    static AudioOutput output;
    return output;
}

// The generation starts at 1, so the MCI device table and the effect slot, both noted at 0, are
// reset on their first use.
AudioOutput::AudioOutput() : m_backend(std::make_unique<RecordingBackend>()) {}

void AudioOutput::Install(std::unique_ptr<SoundBackend> backend, Backend kind) {
    std::unique_ptr<SoundBackend> old;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        old = std::move(m_backend);
        m_backend = std::move(backend);
        m_kind = kind;
        ++m_generation;
    }
    // The old device closes outside the lock: SDL2 waits for its audio thread.
}

Backend StartAudio(Choice choice, const char* sdlDriver) {
    if (choice != Choice::Silent) {
        // SDL2_mixer has one device per process: the old one closes first.
        if (CurrentBackend() == Backend::Sdl) StopAudio();
        // acceptNoDevice is set only for Choice::Sdl, so Automatic turns down the dummy and disk
        // drivers and falls through to the silent backend.
        std::unique_ptr<SdlMixerBackend> device =
            SdlMixerBackend::Open(sdlDriver, /*acceptNoDevice=*/choice == Choice::Sdl);
        if (device) {
            AudioOutput::Instance().Install(std::move(device), Backend::Sdl);
            return Backend::Sdl;
        }
    }
    AudioOutput::Instance().Install(std::make_unique<TimedBackend>(), Backend::Silent);
    return Backend::Silent;
}

void StopAudio() { AudioOutput::Instance().Install(std::make_unique<TimedBackend>(), Backend::Silent); }

Backend CurrentBackend() {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    return output.Kind();
}

ScopedSoundRecorder::ScopedSoundRecorder() {
    auto recorder = std::make_unique<RecordingBackend>();
    // The pointer stays valid only while this backend is installed; the next Install destroys it.
    m_recorder = recorder.get();
    AudioOutput::Instance().Install(std::move(recorder), Backend::Recording);
}

ScopedSoundRecorder::~ScopedSoundRecorder() {
    AudioOutput::Instance().Install(std::make_unique<RecordingBackend>(), Backend::Recording);
}

} // namespace platform::sound
