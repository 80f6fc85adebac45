/*
 * Builds the paths of the generated sound files and runs the generation. WriteSounds makes every
 * voice folder and style folder and writes each style's music as a temporary wave file. It then
 * gathers one speaking command per voice folder and one lame command per wave, and runs them all
 * through RunCommands. Finally it deletes the temporary waves.
 */
#include "tools/voicegen/VoiceGen.h"

#include <filesystem>
#include <system_error>

#include "tools/tableart/TableStyle.h"
#include "tools/voicegen/Music.h"
#include "tools/voicegen/WaveFile.h"

namespace voicegen {

namespace {

bool MakeFolder(const std::string& path, std::string* error) {
    std::error_code failed;
    // The error_code overload does not throw, and a folder that already exists is not an error.
    std::filesystem::create_directories(path, failed);
    if (failed) {
        *error = "cannot make " + path + ": " + failed.message();
        return false;
    }
    return true;
}

} // namespace

std::string SoundFolder(const std::string& programFolder) {
    // The program folder must already end with '/': "/opt/game/" gives "/opt/game/sound/".
    return programFolder + "sound/";
}

std::string VoicePath(const std::string& programFolder, const std::string& folder, const std::string& file) {
    return SoundFolder(programFolder) + folder + "/" + file + ".wav";
}

std::string MusicPath(const std::string& programFolder, const std::string& style) {
    return SoundFolder(programFolder) + style + "/default.mp3";
}

Command SpeakFolderCommand(const Programs& programs, const std::string& programFolder, const VoiceFolder& folder) {
    return {programs.speaker, "--folder", folder.name, programFolder};
}

bool WriteSounds(const std::string& programFolder, const Programs& programs, int workers, std::string* error) {
    std::string failure;
    std::vector<Command> commands;
    for (const VoiceFolder& folder : VoiceFolders()) {
        if (!MakeFolder(SoundFolder(programFolder) + folder.name, &failure))
            break;
        commands.push_back(SpeakFolderCommand(programs, programFolder, folder));
    }
    // The music is written as a wave file beside its MP3, encoded, and the
    // wave file removed.
    std::vector<std::string> waves;
    const std::vector<tableart::TableStyle>& styles = tableart::TableStyles();
    // A folder that failed in the voice loop also skips this loop, and then no command runs at
    // all.
    for (size_t i = 0; i < styles.size() && failure.empty(); ++i) {
        const std::string mp3 = MusicPath(programFolder, styles[i].name);
        const std::string wave = mp3 + ".source.wav";
        if (!MakeFolder(SoundFolder(programFolder) + styles[i].name, &failure) ||
            !WriteWave(wave, ComposeLoop(static_cast<int>(i)), kMusicRate, kMusicChannels, &failure))
            break;
        waves.push_back(wave);
        // lame encodes the wave at 128 kbit/s into the MP3 beside it.
        commands.push_back({programs.lame, "--quiet", "-b", "128", wave, mp3});
    }
    if (failure.empty())
        RunCommands(commands, workers, &failure);
    // The temporary waves are removed whether the commands succeeded or not; a removal that fails
    // is ignored.
    for (const std::string& wave : waves) {
        std::error_code ignored;
        std::filesystem::remove(wave, ignored);
    }
    if (!failure.empty() && error != nullptr)
        *error = failure;
    return failure.empty();
}

} // namespace voicegen
