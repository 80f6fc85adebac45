/*
 * Writes a 44-byte RIFF/WAVE header for 16-bit PCM, then every sample, all little-endian byte by
 * byte through one small writer. Whether the stream is still good after closing decides success.
 */
#include "tools/voicegen/WaveFile.h"

#include <fstream>

namespace voicegen {

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels,
               std::string* error) {
    std::ofstream out(path, std::ios::binary);
    // Puts the lowest `bytes` bytes of value, least significant first, as RIFF stores every
    // number.
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus the data, so 1000
    // samples give 36 + 2000 = 2036.
    put(36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2); // PCM
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    // Byte rate: 22050 Hz mono gives 22050 * 1 * 2 = 44100.
    put(static_cast<uint32_t>(rate * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    out.write("data", 4);
    put(dataBytes, 4);
    for (int16_t sample : samples)
        put(static_cast<uint16_t>(sample), 2);
    out.close();
    // Checked only after close, so a failure while opening, writing or flushing all end here.
    if (!out) {
        if (error != nullptr)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace voicegen
