#pragma once
// Sound files made by the tests: PCM WAV files of a given length, MPEG-1
// layer III frames (headers with empty bodies: enough for the length) and
// the Ogg Vorbis tone beside the tests.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sound_test {

using Bytes = std::vector<unsigned char>;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A 16-bit PCM WAV file of `ms` milliseconds of a 440 Hz tone.
inline Bytes MakeWave(uint32_t ms, uint32_t rate = 8000, uint16_t channels = 1) {
    const uint32_t frames = rate * ms / 1000;
    const uint32_t dataBytes = frames * channels * 2;
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * 2);
    Put16(b, channels * 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        for (uint16_t c = 0; c < channels; ++c) Put16(b, static_cast<uint16_t>(sample));
    }
    return b;
}

// `frames` MPEG-1 layer III frames at 128 kbit/s and 44100 Hz (1152
// samples each, 417 bytes without padding), after an optional ID3v2 tag.
inline Bytes MakeMp3(int frames, bool withTag = false) {
    Bytes b;
    if (withTag) {
        const unsigned char tag[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0};  // 128 bytes follow
        b.insert(b.end(), tag, tag + 10);
        b.insert(b.end(), 128, 0);
    }
    for (int i = 0; i < frames; ++i) {
        const unsigned char header[4] = {0xFF, 0xFB, 0x90, 0x44};
        b.insert(b.end(), header, header + 4);
        b.insert(b.end(), 417 - 4, 0);
    }
    return b;
}

inline Bytes ReadFixture(const std::string& name) {
    std::ifstream file(std::string(QORV_TEST_DATA_DIR) + "/sound/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace sound_test
