#pragma once
// The generator of the table's sound files: every voice folder under "sound"
// with the wave files the table plays (spoken by the espeak-ng library, one
// process per folder) and, in each table style's sound folder, the background
// music "default.mp3" (encoded by the lame program). Both come from Debian
// packages.

#include <string>
#include <vector>

#include "tools/voicegen/JobRunner.h"
#include "tools/voicegen/VoiceSet.h"

namespace voicegen {

// How many speaking or encoding processes run at once.
constexpr int kWorkers = 4;

struct Programs {
    std::string speaker; // the generator itself, which speaks a folder with --folder
    std::string lame = "lame";
};

// The sound folder of a program folder (ending with '/').
std::string SoundFolder(const std::string& programFolder);
// The file of a voice of a folder, and the music of a table style.
std::string VoicePath(const std::string& programFolder, const std::string& folder, const std::string& file);
std::string MusicPath(const std::string& programFolder, const std::string& style);

// The command that speaks every word of a voice folder (SpeakFolder in a
// process of its own).
Command SpeakFolderCommand(const Programs& programs, const std::string& programFolder, const VoiceFolder& folder);

// Writes every voice of every folder and the music of every table style into
// the program folder, making the folders it needs; false with the reason
// when a folder cannot be made or a program fails.
bool WriteSounds(const std::string& programFolder, const Programs& programs, int workers, std::string* error);

} // namespace voicegen
