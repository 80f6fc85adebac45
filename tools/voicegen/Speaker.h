#pragma once
// Speech through the espeak-ng library: one voice folder at a time, each word
// synthesized into memory and written as a wave file. The library keeps one
// voice for the whole process, so the generator speaks each folder in a
// process of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/voicegen/VoiceSet.h"

namespace voicegen {

class Speaker {
public:
    // Starts the library with its installed data; false with the reason.
    bool Open(std::string* error);
    ~Speaker();

    // The folder's voice, pitch and pace for what follows.
    bool SetVoice(const VoiceFolder& folder, std::string* error);
    // The samples (mono, Rate() per second) of a UTF-8 text.
    bool Speak(const std::string& text, std::vector<int16_t>* samples, std::string* error);
    int Rate() const { return m_nRate; }

private:
    int m_nRate = 0;
};

// Speaks every word of the folder into program folder + "sound/<folder>/",
// which must exist; false with the reason.
bool SpeakFolder(const std::string& programFolder, const VoiceFolder& folder, std::string* error);

} // namespace voicegen
