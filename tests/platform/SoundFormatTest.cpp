#include "platform/sound/SoundFormat.h"

#include <gtest/gtest.h>

#include "tests/platform/SoundTestFiles.h"

using platform::sound::ProbeSound;
using platform::sound::RiffFileSize;
using platform::sound::SoundFormat;
using namespace sound_test;

namespace {

std::optional<platform::sound::SoundInfo> Probe(const Bytes& bytes) { return ProbeSound(bytes.data(), bytes.size()); }

} // namespace

TEST(SoundFormat, LengthsOfWellFormedFiles) {
    struct Case {
        const char* what;
        Bytes bytes;
        SoundFormat format;
        uint32_t lengthMs;
    };
    const Case cases[] = {
        {"mono WAV", MakeWave(250), SoundFormat::Wave, 250},
        {"stereo WAV at 44100", MakeWave(1000, 44100, 2), SoundFormat::Wave, 1000},
        {"MP3, 38 frames of 1152 samples", MakeMp3(38), SoundFormat::Mp3, 38 * 1152 * 1000 / 44100},
        {"MP3 after an ID3v2 tag", MakeMp3(10, true), SoundFormat::Mp3, 10 * 1152 * 1000 / 44100},
        {"Ogg Vorbis: 11025 frames at 22050", ReadFixture("tone.ogg"), SoundFormat::OggVorbis, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto info = Probe(c.bytes);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, c.format);
        EXPECT_EQ(info->lengthMs, c.lengthMs);
    }
}

TEST(SoundFormat, DamagedHeadersAreNoSound) {
    const Bytes wave = MakeWave(100);
    Bytes zeroRate = wave;
    zeroRate[28] = zeroRate[29] = zeroRate[30] = zeroRate[31] = 0;  // byte rate
    Bytes noFmt = MakeWave(100);
    noFmt[12] = 'x';  // the "fmt " chunk gets another name
    Bytes hugeFmt = MakeWave(100);
    hugeFmt[16] = hugeFmt[17] = hugeFmt[18] = hugeFmt[19] = 0xFF;  // fmt size past the end
    Bytes badTag = MakeMp3(3, true);
    badTag[6] = 0x80;  // not a syncsafe size
    Bytes ogg = ReadFixture("tone.ogg");
    Bytes oggNotVorbis = ogg;
    oggNotVorbis[29] = 'X';  // "vorbis" of the identification header
    const Bytes cases[] = {
        {},
        {'R', 'I', 'F', 'F'},
        Bytes(wave.begin(), wave.begin() + 40),  // cut inside the data chunk's header
        zeroRate,
        noFmt,
        hugeFmt,
        Bytes(64, 0xAB),
        badTag,
        {0xFF, 0xFB, 0xF0, 0x44, 0, 0, 0, 0},  // MP3 bit rate index 15
        oggNotVorbis,
        Bytes(ogg.begin(), ogg.begin() + 20),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Probe(cases[i]));
    }
}

TEST(SoundFormat, ShortFilesCountForWhatTheyHold) {
    // A data chunk that claims more than is there: the bytes there count.
    Bytes wave = MakeWave(1000);
    wave.resize(44 + 8000);  // 500 ms of 8000 Hz 16-bit mono
    EXPECT_EQ(Probe(wave)->lengthMs, 500u);
    // An MP3 cut inside its third frame: two whole frames.
    Bytes mp3 = MakeMp3(3);
    mp3.resize(417 * 2 + 100);
    EXPECT_EQ(Probe(mp3)->lengthMs, 2u * 1152 * 1000 / 44100);
    // An Ogg file cut before its last page: the last whole page's position.
    Bytes ogg = ReadFixture("tone.ogg");
    ogg.resize(ogg.size() - 10);
    const auto cut = Probe(ogg);
    ASSERT_TRUE(cut);
    EXPECT_LT(cut->lengthMs, 500u);
}

TEST(SoundFormat, RiffFileSizeIsTheHeadersClaim) {
    const Bytes wave = MakeWave(100);
    EXPECT_EQ(RiffFileSize(wave.data()), wave.size());
    const Bytes mp3 = MakeMp3(1);
    EXPECT_EQ(RiffFileSize(mp3.data()), 0u);
    EXPECT_EQ(RiffFileSize(nullptr), 0u);
}
