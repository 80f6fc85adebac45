// The seats' voices: which file of which seat's voice folder the sound layer
// is asked to play for an action code or a tile, the Silence setting, the
// wild tile's face and paths too long for the platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "platform/sound/AudioOutput.h"
#include "table/MJSeatPanel.h"
#include "tests/platform/SoundTestFiles.h"
#include "tests/table/HandsFixture.h"

namespace {

using platform::sound::ScopedSoundRecorder;
using platform::sound::SoundEvent;

class VoicesTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.game = &game;
        app.info = &info;
        app.panel = &panel;
        app.SetOwnChair(0);
        screen = tabletest::StartTableGame(game, 744, 710);
        // Without the sample library every voice goes through sndPlaySound,
        // whose calls the recorder notes with the path.
        ASSERT_FALSE(game.GetObjectManager().GetSoundPlayer().IsBassReady());
        for (int seat = 0; seat < kSeats; ++seat)
            panel.GetSeatEntry(seat)->voiceFolder = Folder(seat);
    }
    void TearDown() override {
        tabletest::StopTableGame(game, screen);
        ProgramFolderFixture::TearDown();
    }

    // Each seat speaks from its own folder: seat s from "sound\0s\".
    static std::string Folder(int seat) { return GetExeDir() + "sound\\0" + std::to_string(seat) + "\\"; }

    // The files the sound layer was asked to play, in order.
    std::vector<std::string> Asked() {
        const std::string head = "sndPlaySound(\"";
        std::vector<std::string> paths;
        for (const SoundEvent& e : recorder->Events(SoundEvent::Type::Call))
            if (e.text.rfind(head, 0) == 0)
                paths.push_back(e.text.substr(head.size(), e.text.rfind('"') - head.size()));
        return paths;
    }
    // A real voice file of 200 ms at the program folder's relative path.
    void WriteVoice(const std::string& relative) {
        const std::filesystem::path path = std::filesystem::path(m_folder) / relative;
        std::filesystem::create_directories(path.parent_path());
        const sound_test::Bytes wave = sound_test::MakeWave(200);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()),
                                                    static_cast<std::streamsize>(wave.size()));
    }

    ScopedSoundRecorder recorder;
    tabletest::CGameTestApp app;
    handstest::CHandsInfo info;
    CMJSeatPanel panel;
    CMJGameEx game;
    HDC screen = nullptr;
};

TEST_F(VoicesTest, ActionCodesNameTheSeatsVoiceFiles) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {0, "peng0"}, {1, "peng1"}, {2, "gang0"}, {3, "gang1"},  {4, "gang0"}, {5, "gang2"},
        {6, "gang0"}, {7, "gang2"}, {8, "chi0"},  {9, "chi1"},   {10, "hu0"},  {11, "hu1"},
        {12, "hua0"}, {13, "hua1"}, {14, ""},     {-1, ""},      {1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(game.GetVoiceName(c.code), c.name);
        for (int seat = 0; seat < kSeats; ++seat) {
            recorder->Clear();
            game.PlayVoice(seat, game.GetVoiceName(c.code));
            // A code without a voice leaves the folder followed by ".wav".
            EXPECT_EQ(Asked(), std::vector<std::string>{Folder(seat) + c.name + ".wav"}) << "seat " << seat;
        }
    }
}

TEST_F(VoicesTest, TileVoiceOfTheTopSeatPlaysItsFoldersFile) {
    // The white dragon's four tiles all have the index 37.
    WriteVoice("sound/01/37.wav");
    for (int tile : {114, 121, 128, 135}) {
        SCOPED_TRACE(tile);
        recorder->Clear();
        game.PlayTileVoice(1, tile);
        EXPECT_EQ(Asked(), std::vector<std::string>{Folder(1) + "37.wav"});
        const std::vector<SoundEvent> plays = recorder->Events(SoundEvent::Type::Play);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].text, Folder(1) + "37.wav");
        EXPECT_EQ(plays[0].lengthMs, 200u);
        recorder->Clear();
        // The voice ends before the next discard speaks.
        m_clock->Advance(300);
    }
    // A voice by name plays a real file of the folder the same way.
    WriteVoice("sound/02/zimo.wav");
    recorder->Clear();
    game.PlayVoice(2, "zimo");
    ASSERT_EQ(recorder->Events(SoundEvent::Type::Play).size(), 1u);
    EXPECT_EQ(recorder->Events(SoundEvent::Type::Play)[0].text, Folder(2) + "zimo.wav");
}

TEST_F(VoicesTest, TileNumbersFollowTheTableIndex) {
    struct Case {
        int tile, number;
    } cases[] = {{0, 1}, {35, 9}, {36, 11}, {80, 29}, {108, 31}, {136, 41}, {143, 48}, {144, 51}, {151, 58}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(game.GetVoiceTileNumber(c.tile), c.number);
        recorder->Clear();
        game.PlayTileVoice(3, c.tile);
        EXPECT_EQ(Asked(), std::vector<std::string>{Folder(3) + std::to_string(c.number) + ".wav"});
    }
}

TEST_F(VoicesTest, TheWildTilesFaceSpeaksAsTheWildTile) {
    info.jokerA = 4; // the five of characters is wild
    int substitute = -1;
    for (int tile = 0; tile < 152 && substitute < 0; ++tile)
        if (game.IsJokerSubstitute(tile))
            substitute = tile;
    ASSERT_GE(substitute, 0);
    const int own = game.GetTileSuit(substitute) * 10 + game.GetTileValue(substitute);
    ASSERT_NE(own, 5);

    game.PlayTileVoice(0, substitute);
    info.field31 = 1; // start word 31 keeps the tile's own name
    game.PlayTileVoice(0, substitute);
    EXPECT_EQ(Asked(), (std::vector<std::string>{Folder(0) + "5.wav", Folder(0) + std::to_string(own) + ".wav"}));
}

TEST_F(VoicesTest, SilenceKeepsEveryVoiceQuiet) {
    WriteVoice("sound/01/37.wav");
    app.silent = TRUE;
    game.PlayVoice(1, game.GetVoiceName(0));
    game.PlayVoice(1, "piao");
    game.PlayTileVoice(1, 114);
    EXPECT_TRUE(recorder->Events().empty());

    app.silent = FALSE;
    game.PlayTileVoice(1, 114);
    EXPECT_EQ(recorder->Events(SoundEvent::Type::Play).size(), 1u);
}

TEST_F(VoicesTest, WithoutAFolderTheBareFileIsAsked) {
    // After a seat list the folders are empty until the players are loaded;
    // a seat outside the table has no folder either.
    panel.GetSeatEntry(2)->voiceFolder.clear();
    game.PlayVoice(2, "hua1");
    game.PlayTileVoice(2, 0);
    game.PlayVoice(4, "peng1");
    game.PlayVoice(-1, "peng1");
    EXPECT_EQ(Asked(), (std::vector<std::string>{"hua1.wav", "1.wav", "peng1.wav", "peng1.wav"}));
}

TEST_F(VoicesTest, APathTooLongForThePlatformPlaysNothing) {
    // A folder that leaves exactly room for "peng0.wav" in 259 bytes plays;
    // one byte more and neither the voice nor a tile voice is played.
    const std::string base = Folder(0);
    const size_t fill = CMJGame::kMaxVoicePath - base.size() - std::string("peng0.wav").size();
    const std::string fits = base + std::string(fill - 1, 'v') + "\\";
    ASSERT_EQ((fits + "peng0.wav").size(), 259u);
    panel.GetSeatEntry(0)->voiceFolder = fits;
    game.PlayVoice(0, "peng0");
    EXPECT_EQ(Asked(), std::vector<std::string>{fits + "peng0.wav"});

    recorder->Clear();
    panel.GetSeatEntry(0)->voiceFolder = base + std::string(fill, 'v') + "\\";
    game.PlayVoice(0, "peng0");
    EXPECT_NE(Log().find("语音路径过长(260字节)"), std::string::npos);
    panel.GetSeatEntry(0)->voiceFolder = base + std::string(300, 'v') + "\\";
    game.PlayTileVoice(0, 0);
    panel.GetSeatEntry(0)->voiceFolder = base;
    game.PlayVoice(0, std::string(300, 'x').c_str());
    EXPECT_TRUE(recorder->Events().empty());
}

} // namespace
