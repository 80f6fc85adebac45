#pragma once
// The voices the table plays, as the generator speaks them: the voice folders
// under "sound" (standard speech "00"-"03" male and "10"-"13" female, the
// local dialect "05"-"07" male and "16"-"17" female), each with its own voice
// and pitch so the seats of a table sound apart, and the words of every file
// of a folder: the action voices, the voices played by name and one voice per
// tile index.

#include <string>
#include <vector>

namespace voicegen {

struct VoiceFolder {
    const char* name = "";  // the folder under "sound"
    const char* variant = ""; // the synthesizer's voice variant (m1-m8, f1-f5)
    int pitch = 50;         // 0-99
    int speed = 160;        // words per minute
    bool dialect = false;   // speaks the characters in Cantonese, else the Mandarin pinyin
};

const std::vector<VoiceFolder>& VoiceFolders();
// The folder of that name, or null.
const VoiceFolder* FindVoiceFolder(const std::string& name);

struct VoiceWord {
    std::string file;   // the file name without ".wav"
    std::string pinyin; // Mandarin, with tone numbers
    std::string hanzi;  // the same word in characters (UTF-8)
};

// Every file of a voice folder: the action voices, the voices by name, then
// the tiles 1-9, 11-19, 21-29 (characters, bamboo, dots), 31-37 (winds and
// dragons), 41-48 and 51-58 (the two groups of flowers).
const std::vector<VoiceWord>& VoiceWords();

// The synthesizer's voice of a folder ("cmn-latn-pinyin+m1", "yue+f2") and
// what it speaks for a word there.
std::string SynthVoice(const VoiceFolder& folder);
std::string SpokenText(const VoiceFolder& folder, const VoiceWord& word);

} // namespace voicegen
