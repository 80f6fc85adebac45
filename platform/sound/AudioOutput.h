#pragma once
// The backend that plays the layer's sounds, and the one lock under which
// every sound function works.
//
// Which backend plays:
// - Until the program asks for audio, the recording backend: tests and tools
//   never make a sound, and a test can read what would have been played.
// - The program's start-up calls StartAudio(). Automatic opens the SDL2_mixer
//   device on the audio driver SDL2 picks (SDL_AUDIODRIVER may name one) and
//   takes the silent backend when there is no device; SDL2's "dummy" and
//   "disk" drivers count as no device. Sdl takes any driver that opens,
//   those two included (tests use "dummy").
// - StopAudio() closes the device; the silent backend plays from then on.
// Changing the backend ends every sound, music device and sample of the old
// one: their ids are forgotten, and the next use of one finds nothing.
//
// The SDL2 backend initialises and quits only SDL2's audio part, so it lives
// beside the SDL2 display; SDL_Quit ends both.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/sound/RecordingBackend.h"
#include "platform/sound/SoundBackend.h"

namespace platform::sound {

enum class Backend { Recording, Silent, Sdl };
enum class Choice { Automatic, Silent, Sdl };

// Answers the backend that plays from now on. sdlDriver, when given, is the
// SDL2 audio driver to try instead of SDL2's own choice.
Backend StartAudio(Choice choice = Choice::Automatic, const char* sdlDriver = nullptr);
void StopAudio();
Backend CurrentBackend();

// A fresh recording backend for the lifetime of the object; another fresh
// one, the default, follows it.
class ScopedSoundRecorder {
public:
    ScopedSoundRecorder();
    ~ScopedSoundRecorder();
    ScopedSoundRecorder(const ScopedSoundRecorder&) = delete;
    ScopedSoundRecorder& operator=(const ScopedSoundRecorder&) = delete;
    RecordingBackend& operator*() { return *m_recorder; }
    RecordingBackend* operator->() { return m_recorder; }

private:
    RecordingBackend* m_recorder = nullptr;
};

// For the sound functions of the layer.
class AudioOutput {
public:
    static AudioOutput& Instance();

    std::mutex& Lock() { return m_lock; }
    // The backend in use; call with the lock held.
    SoundBackend& Current() { return *m_backend; }
    Backend Kind() const { return m_kind; }
    // Changes with every installed backend; the sound functions compare it
    // with the one their ids were made under. Read with the lock held.
    uint64_t Generation() const { return m_generation; }
    // Takes the lock and replaces the backend.
    void Install(std::unique_ptr<SoundBackend> backend, Backend kind);

private:
    AudioOutput();

    std::mutex m_lock;
    std::unique_ptr<SoundBackend> m_backend;
    Backend m_kind = Backend::Recording;
    uint64_t m_generation = 1;
};

} // namespace platform::sound
