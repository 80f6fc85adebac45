// Writes the table's voices and music into a program folder:
//   qorv_voicegen [--lame PROGRAM] <program folder>
// and, started by itself for each voice folder:
//   qorv_voicegen --folder NAME <program folder>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/voicegen/Speaker.h"
#include "tools/voicegen/VoiceGen.h"

namespace {

// readlink does not write a terminator, so the string is built from the returned length. The
// answer is empty when the link cannot be read.
std::string OwnPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

} // namespace

int main(int argc, char** argv) {
    voicegen::Programs programs;
    programs.speaker = OwnPath();
    std::string folder;
    std::string voiceFolder;
    bool understood = true;
    // Parsing stops at the first argument it cannot take: an option without its value, an unknown
    // option, an empty argument or a second folder.
    for (int i = 1; i < argc && understood; ++i) {
        if (std::strcmp(argv[i], "--lame") == 0 && i + 1 < argc)
            programs.lame = argv[++i];
        else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            voiceFolder = argv[++i];
        else if (folder.empty() && argv[i][0] != '-' && argv[i][0] != '\0')
            folder = argv[i];
        else
            understood = false;
    }
    if (!understood || folder.empty()) {
        std::fprintf(stderr, "usage: qorv_voicegen [--lame PROGRAM] [--folder NAME] <program folder>\n");
        return 2;
    }
    // The folder ends in a slash so that file paths can be appended to it directly.
    if (folder.back() != '/')
        folder += '/';
    std::string error;
    bool done = false;
    if (voiceFolder.empty()) {
        // Without --folder the whole set is generated, with this program's own path given as the
        // speaker. When that path is empty, WriteSounds is never called and the error below
        // explains why.
        done = !programs.speaker.empty() && voicegen::WriteSounds(folder, programs, voicegen::kWorkers, &error);
        if (programs.speaker.empty())
            error = "cannot find the generator's own program";
    } else if (const voicegen::VoiceFolder* found = voicegen::FindVoiceFolder(voiceFolder)) {
        // Started with --folder, it speaks that one voice folder only.
        done = voicegen::SpeakFolder(folder, *found, &error);
    } else {
        error = "no voice folder " + voiceFolder;
    }
    // Exit code 2 means a usage error, 1 a failed run and 0 success.
    if (!done) {
        std::fprintf(stderr, "qorv_voicegen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
