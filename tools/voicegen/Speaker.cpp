/*
 * Turns text into mono samples with espeak-ng in synchronous mode. Open starts the library and
 * installs Collect as its callback, and SetVoice picks the voice. Each Speak call passes its
 * sample vector to the library, and Collect fills it before Speak returns. SpeakFolder runs this
 * sequence for every word and writes each result as a wave file.
 */
#include "tools/voicegen/Speaker.h"

#include <espeak-ng/speak_lib.h>

#include "tools/voicegen/VoiceGen.h"
#include "tools/voicegen/WaveFile.h"

namespace voicegen {

namespace {

// The library hands the samples over in pieces; each event carries the
// buffer the Speak call gave it.
int Collect(short* wave, int count, espeak_EVENT* events) {
    // A null wave marks the end of synthesis; returning 0 lets the library go on.
    if (wave == nullptr || count <= 0 || events == nullptr)
        return 0;
    auto* samples = static_cast<std::vector<int16_t>*>(events->user_data);
    if (samples != nullptr)
        samples->insert(samples->end(), wave, wave + count);
    return 0;
}

} // namespace

bool Speaker::Open(std::string* error) {
    // In synchronous mode the library returns its sample rate, or a negative error; the rate also
    // serves as the flag the destructor checks.
    m_nRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (m_nRate <= 0) {
        *error = "the speech library did not start";
        return false;
    }
    espeak_SetSynthCallback(Collect);
    return true;
}

Speaker::~Speaker() {
    if (m_nRate > 0)
        espeak_Terminate();
}

bool Speaker::SetVoice(const VoiceFolder& folder, std::string* error) {
    const std::string voice = SynthVoice(folder);
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
        *error = "no voice " + voice;
        return false;
    }
    espeak_SetParameter(espeakPITCH, folder.pitch, 0);
    espeak_SetParameter(espeakRATE, folder.speed, 0);
    return true;
}

bool Speaker::Speak(const std::string& text, std::vector<int16_t>* samples, std::string* error) {
    samples->clear();
    // The length counts the terminating null; the last argument becomes each event's user_data,
    // which Collect reads.
    const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, samples);
    if (result != EE_OK || espeak_Synchronize() != EE_OK || samples->empty()) {
        *error = "nothing spoken for " + text;
        return false;
    }
    return true;
}

bool SpeakFolder(const std::string& programFolder, const VoiceFolder& folder, std::string* error) {
    Speaker speaker;
    if (!speaker.Open(error) || !speaker.SetVoice(folder, error))
        return false;
    // One vector serves every word, since Speak clears it; the first failing word ends the loop
    // and leaves the files already written.
    std::vector<int16_t> samples;
    for (const VoiceWord& word : VoiceWords()) {
        if (!speaker.Speak(SpokenText(folder, word), &samples, error) ||
            !WriteWave(VoicePath(programFolder, folder.name, word.file), samples, speaker.Rate(), 1, error))
            return false;
    }
    return true;
}

} // namespace voicegen
