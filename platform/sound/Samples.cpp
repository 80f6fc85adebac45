/*
 * Keeps a table of samples on top of whichever backend AudioOutput currently supplies. Each public
 * call takes the output's lock, notes itself to the backend, then works on the table that
 * CurrentTable returns. A sample maps a handle to a backend sound and to the voices started from
 * it. Playback handles are those voice ids, so both the playback limit and IsSamplePlaying ask the
 * backend. Loading needs InitSamples first, and a new backend generation drops every entry, since
 * its ids mean nothing to the new backend.
 */
#include "platform/sound/Samples.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/SoundSource.h"

namespace platform::sound {
namespace {

// One loaded sample; playbacks lists the voices still believed running and is pruned on each
// PlaySample, so after a play it holds at most maxPlaybacks voices.
struct Sample {
    SoundId sound = 0;
    int maxPlaybacks = 1;
    std::vector<VoiceId> playbacks;  // oldest first
};

// Every sample, under the output's lock; ids of the backend whose generation
// is noted. Playback handles are the backend's voice ids.
struct SampleTable {
    uint64_t generation = 0;
    bool ready = false;
    std::map<SampleHandle, Sample> samples;
    SampleHandle nextHandle = 1;
};
// One table for the whole process, touched only while the output's lock is held.
SampleTable g_table;

// Drops every entry without unloading when the output's generation differs from the one noted,
// since those sounds belonged to the previous backend; ready is kept. nextHandle is not reset, so
// a stale handle finds nothing rather than a newer sample.
SampleTable& CurrentTable(AudioOutput& output) {
    if (g_table.generation != output.Generation()) {
        g_table.samples.clear();
        g_table.generation = output.Generation();
    }
    return g_table;
}

SampleHandle AddSample(Bytes bytes, int maxPlaybacks, const std::string& name) {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    SoundBackend& backend = output.Current();
    // Noted before any check, so the record also shows calls that fail.
    backend.NoteCall("LoadSample(" + name + ", " + std::to_string(maxPlaybacks) + ")");
    SampleTable& table = CurrentTable(output);
    // Returns 0 before InitSamples or for a limit under 1, without loading anything into the
    // backend.
    if (!table.ready || maxPlaybacks < 1) return 0;
    const SoundId sound = LoadSound(backend, std::move(bytes), SoundUse::Sample, name);
    if (!sound) return 0;
    const SampleHandle handle = table.nextHandle++;
    table.samples[handle] = Sample{sound, maxPlaybacks, {}};
    return handle;
}

void StopAll(SoundBackend& backend, SampleTable& table) {
    for (auto& [handle, sample] : table.samples) {
        for (VoiceId voice : sample.playbacks) backend.Stop(voice);
        sample.playbacks.clear();
    }
}

} // namespace

bool InitSamples() {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    output.Current().NoteCall("InitSamples()");
    CurrentTable(output).ready = true;
    return true;
}

void FreeSamples() {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    SoundBackend& backend = output.Current();
    backend.NoteCall("FreeSamples()");
    SampleTable& table = CurrentTable(output);
    // The backend's Unload also ends that sound's voices, which is how every playback stops here.
    for (auto& [handle, sample] : table.samples) backend.Unload(sample.sound);
    table.samples.clear();
    table.ready = false;
}

SampleHandle LoadSample(const void* data, size_t size, int maxPlaybacks) {
    if (!data) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    return AddSample(Bytes(bytes, bytes + size), maxPlaybacks, "<memory>");
}

SampleHandle LoadSampleFile(std::string_view path, int maxPlaybacks) {
    Bytes bytes;
    ReadSoundFile(path, &bytes);  // a missing file leaves nothing to load
    return AddSample(std::move(bytes), maxPlaybacks, std::string(path));
}

void FreeSample(SampleHandle handle) {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    SoundBackend& backend = output.Current();
    backend.NoteCall("FreeSample(" + std::to_string(handle) + ")");
    SampleTable& table = CurrentTable(output);
    auto found = table.samples.find(handle);
    if (found == table.samples.end()) return;
    backend.Unload(found->second.sound);
    table.samples.erase(found);
}

PlaybackHandle PlaySample(SampleHandle handle, int volume) {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    SoundBackend& backend = output.Current();
    backend.NoteCall("PlaySample(" + std::to_string(handle) + ", " + std::to_string(volume) + ")");
    SampleTable& table = CurrentTable(output);
    auto found = table.samples.find(handle);
    if (found == table.samples.end()) return 0;
    Sample& sample = found->second;
    // Voices that ended or were stopped leave first, so only running playbacks count against the
    // limit.
    std::erase_if(sample.playbacks, [&](VoiceId voice) { return !backend.IsPlaying(voice); });
    // At the limit the oldest playback is cut: with maxPlaybacks 2 and voices {5, 7} running, a
    // new play stops 5 and leaves {7, 9}. The cut happens even if the new Play then returns 0.
    if (static_cast<int>(sample.playbacks.size()) >= sample.maxPlaybacks) {
        backend.Stop(sample.playbacks.front());
        sample.playbacks.erase(sample.playbacks.begin());
    }
    const VoiceId voice = backend.Play(sample.sound, std::clamp(volume, 0, 100));
    // A failed start returns 0 and is not listed.
    if (voice) sample.playbacks.push_back(voice);
    return voice;
}

bool IsSamplePlaying(PlaybackHandle playback) {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    for (const auto& [handle, sample] : CurrentTable(output).samples) {
        // Only voices listed under some sample count, so 0, or a voice started by another user of
        // the backend, reads false.
        if (std::find(sample.playbacks.begin(), sample.playbacks.end(), playback) != sample.playbacks.end())
            return output.Current().IsPlaying(playback);
    }
    return false;
}

void StopSamples() {
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    SoundBackend& backend = output.Current();
    backend.NoteCall("StopSamples()");
    StopAll(backend, CurrentTable(output));
}

} // namespace platform::sound
