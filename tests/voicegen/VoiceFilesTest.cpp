// The voices and music that the build spoke and encoded into the program
// folder: every file the table can ask for, in every voice folder the seat
// panel can choose, decodes to sound; every table style has its music; and a
// program that fails makes the generator fail.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/sound/SoundFormat.h"
#include "table/MJGame.h"
#include "tools/tableart/TableStyle.h"
#include "tools/voicegen/JobRunner.h"
#include "tools/voicegen/VoiceGen.h"

namespace {

const std::string kProgramFolder = std::string(QORV_PROGRAM_DIR) + "/";

// The folders the product's seat panel picks: standard speech male and
// female, then the local dialect male and female.
const char* const kVoiceFolders[] = {"00", "01", "02", "03", "10", "11", "12", "13", "05", "06", "07", "16", "17"};

// Every voice file name the table asks for: the action voices by code, the
// voices played by name, and the number of every tile.
std::vector<std::string> VoiceNamesOfTheTable() {
    CMJGameEx game;
    std::set<std::string> names;
    for (int code = 0; code < 14; ++code)
        names.insert(game.GetVoiceName(code));
    for (const char* name : {"piao", "zhuochong", "zimo", "gangkai", "baotou", "caipiao", "gangbao", "hu1", "hu0"})
        names.insert(name);
    for (int tile = 0; tile < 152; ++tile)
        names.insert(std::to_string(game.GetVoiceTileNumber(tile)));
    return {names.begin(), names.end()};
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Decoded {
    bool opened = false;
    int format = 0;     // the container (SF_FORMAT_WAV, SF_FORMAT_MPEG)
    int rate = 0;
    sf_count_t frames = 0; // frames actually decoded
    int peak = 0;       // the loudest sample
};

// Decodes the whole file.
Decoded Decode(const std::string& path) {
    Decoded d;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return d;
    d.opened = true;
    d.format = info.format & SF_FORMAT_TYPEMASK;
    d.rate = info.samplerate;
    std::vector<short> block(4096 * static_cast<size_t>(std::max(info.channels, 1)));
    sf_count_t got = 0;
    while ((got = sf_readf_short(file, block.data(), 4096)) > 0) {
        d.frames += got;
        for (sf_count_t i = 0; i < got * info.channels; ++i)
            d.peak = std::max(d.peak, std::abs(static_cast<int>(block[static_cast<size_t>(i)])));
    }
    sf_close(file);
    return d;
}

// Loud enough to hear: a quarter of the loudest a 16-bit sample can be.
constexpr int kAudiblePeak = 8000;

TEST(VoiceFiles, EveryVoiceTheTableAsksForDecodesToSpeech) {
    const std::vector<std::string> names = VoiceNamesOfTheTable();
    // 18 voices by action or name, 50 tiles, and nothing else.
    ASSERT_EQ(names.size(), 68u);
    for (const char* folder : kVoiceFolders) {
        for (const std::string& name : names) {
            const std::string path = kProgramFolder + "sound/" + folder + "/" + name + ".wav";
            SCOPED_TRACE(path);
            const Decoded d = Decode(path);
            ASSERT_TRUE(d.opened) << sf_strerror(nullptr);
            EXPECT_EQ(d.format, SF_FORMAT_WAV);
            // At least a tenth of a second of sound, and audible.
            EXPECT_GE(d.frames, d.rate / 10);
            EXPECT_GE(d.peak, kAudiblePeak);
            // The sound layer reads it as the wave it is, as long as it decodes.
            const std::vector<unsigned char> bytes = ReadBytes(path);
            const auto probed = platform::sound::ProbeSound(bytes.data(), bytes.size());
            ASSERT_TRUE(probed.has_value());
            EXPECT_EQ(probed->format, platform::sound::SoundFormat::Wave);
            EXPECT_EQ(probed->lengthMs, static_cast<uint32_t>(d.frames * 1000 / d.rate));
        }
    }
}

TEST(VoiceFiles, EveryFolderSpeaksWithAVoiceOfItsOwn) {
    std::set<std::vector<unsigned char>> voices;
    for (const char* folder : kVoiceFolders)
        for (const char* name : {"peng0", "37"})
            voices.insert(ReadBytes(kProgramFolder + "sound/" + folder + "/" + name + ".wav"));
    EXPECT_EQ(voices.size(), 2 * std::size(kVoiceFolders));
}

TEST(VoiceFiles, EveryTableStyleHasItsMusic) {
    std::set<std::vector<unsigned char>> tunes;
    for (const tableart::TableStyle& style : tableart::TableStyles()) {
        const std::string folder = kProgramFolder + "sound/" + style.name + "/";
        SCOPED_TRACE(folder);
        const Decoded d = Decode(folder + "default.mp3");
        ASSERT_TRUE(d.opened) << sf_strerror(nullptr);
        EXPECT_EQ(d.format, SF_FORMAT_MPEG);
        // A loop of a few seconds.
        EXPECT_GE(d.frames, 3 * d.rate);
        EXPECT_LE(d.frames, 30 * d.rate);
        EXPECT_GE(d.peak, kAudiblePeak);
        const std::vector<unsigned char> bytes = ReadBytes(folder + "default.mp3");
        const auto probed = platform::sound::ProbeSound(bytes.data(), bytes.size());
        ASSERT_TRUE(probed.has_value());
        EXPECT_EQ(probed->format, platform::sound::SoundFormat::Mp3);
        tunes.insert(bytes);
        // Nothing but the music is left there.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename(), "default.mp3");
    }
    EXPECT_EQ(tunes.size(), tableart::TableStyles().size());
}

TEST(VoiceGenerator, AProgramThatFailsFailsTheRun) {
    std::string error;
    EXPECT_TRUE(voicegen::RunCommands(std::vector<voicegen::Command>(12, {"true"}), 3, &error)) << error;

    struct Case {
        std::vector<voicegen::Command> commands;
        const char* reason;
    } cases[] = {
        {{{"true"}, {"false"}, {"true"}}, "false: exited with 1"},
        // Both fail; the first in the list is named although it ends last.
        {{{"sh", "-c", "sleep 0.3; exit 3"}, {"false"}}, "exit 3: exited with 3"},
        {{{"sh", "-c", "kill -9 $$"}}, "ended by signal 9"},
        {{{"/nonexistent/lame", "--quiet"}}, "cannot start /nonexistent/lame"},
        {{voicegen::Command{}}, "empty command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        error.clear();
        EXPECT_FALSE(voicegen::RunCommands(c.commands, 2, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(VoiceGenerator, ASpeakerThatFailsFailsAndLeavesNoMusicSource) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorv-voicegen-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    voicegen::Programs programs;
    programs.speaker = "false";
    std::string error;
    EXPECT_FALSE(voicegen::WriteSounds(folder.string() + "/", programs, 2, &error));
    EXPECT_NE(error.find("false --folder 00"), std::string::npos) << error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    std::filesystem::remove_all(folder);
}

} // namespace
