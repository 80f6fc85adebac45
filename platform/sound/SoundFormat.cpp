// Header readers for WAV, MP3 (MPEG audio layer III) and Ogg Vorbis. Every
// offset and length read from the file is checked against the bytes there.

#include "platform/sound/SoundFormat.h"

#include <cstring>

namespace platform::sound {
namespace {

uint32_t Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const unsigned char* p) { return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }
bool Tag(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

uint32_t Milliseconds(uint64_t frames, uint32_t rate) {
    const uint64_t ms = frames * 1000 / rate;
    return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

// RIFF "WAVE": a "fmt " chunk (its byte rate) before a "data" chunk.
std::optional<SoundInfo> ProbeWave(const unsigned char* data, size_t size) {
    if (size < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "WAVE")) return std::nullopt;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (size - at >= 8) {
        const unsigned char* chunk = data + at;
        const size_t body = size - at - 8;
        const size_t chunkSize = Le32(chunk + 4);
        if (Tag(chunk, "fmt ")) {
            if (chunkSize < 16 || body < 16) return std::nullopt;
            byteRate = Le32(chunk + 16);
            if (byteRate == 0 || Le16(chunk + 10) == 0 || Le32(chunk + 12) == 0) return std::nullopt;
        } else if (Tag(chunk, "data")) {
            if (byteRate == 0) return std::nullopt;
            const uint64_t bytes = chunkSize < body ? chunkSize : body;
            return SoundInfo{SoundFormat::Wave, Milliseconds(bytes, byteRate) };
        }
        if (chunkSize >= body) break;
        at += 8 + chunkSize + (chunkSize & 1);
    }
    return std::nullopt;
}

// One MPEG audio layer III frame header: its length in bytes, the samples it
// decodes to and its sampling rate.
struct Mp3Frame {
    size_t bytes = 0;
    uint32_t samples = 0;
    uint32_t rate = 0;
};

std::optional<Mp3Frame> DecodeMp3Header(const unsigned char* p) {
    static const uint32_t kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},  // MPEG-1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // MPEG-2 and 2.5
    };
    static const uint32_t kRates[3] = {44100, 48000, 32000};
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (p[1] >> 3) & 3;  // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    const int layer = (p[1] >> 1) & 3;    // 1 layer III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    Mp3Frame frame;
    frame.rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const uint32_t bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
    frame.samples = mpeg1 ? 1152 : 576;
    frame.bytes = frame.samples / 8 * bitrate / frame.rate + ((p[2] >> 1) & 1);
    return frame;
}

// An optional ID3v2 tag, then whole frames up to the first that is not one.
std::optional<SoundInfo> ProbeMp3(const unsigned char* data, size_t size) {
    size_t at = 0;
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        if ((data[6] | data[7] | data[8] | data[9]) & 0x80) return std::nullopt;
        at = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]);
        if (data[5] & 0x10) at += 10;  // a footer follows the tag
    }
    uint64_t samples = 0;
    uint32_t rate = 0;
    while (at < size && size - at >= 4) {
        const std::optional<Mp3Frame> frame = DecodeMp3Header(data + at);
        if (!frame || (rate != 0 && frame->rate != rate) || frame->bytes > size - at) break;
        rate = frame->rate;
        samples += frame->samples;
        at += frame->bytes;
    }
    if (rate == 0) return std::nullopt;
    return SoundInfo{SoundFormat::Mp3, Milliseconds(samples, rate)};
}

// One Ogg page header: 27 bytes, then the segment table.
constexpr size_t kOggHeader = 27;

// A whole page: its header, segment table and body all within `left` bytes.
bool IsOggPage(const unsigned char* p, size_t left) {
    if (left < kOggHeader || !Tag(p, "OggS") || p[4] != 0 || left - kOggHeader < p[26]) return false;
    size_t body = 0;
    for (int i = 0; i < p[26]; ++i) body += p[kOggHeader + i];
    return left - kOggHeader - p[26] >= body;
}

// The first page carries the Vorbis identification header (its rate); the
// last page of the same stream carries the granule position: the number of
// sample frames in the whole stream.
std::optional<SoundInfo> ProbeOggVorbis(const unsigned char* data, size_t size) {
    if (!IsOggPage(data, size)) return std::nullopt;
    const size_t body = kOggHeader + data[26];
    if (size - body < 16 || data[body] != 1 || std::memcmp(data + body + 1, "vorbis", 6) != 0)
        return std::nullopt;
    const uint32_t rate = Le32(data + body + 12);
    const uint32_t serial = Le32(data + 14);
    if (rate == 0) return std::nullopt;
    for (size_t at = size - kOggHeader + 1; at-- > 0;) {
        const unsigned char* page = data + at;
        if (!IsOggPage(page, size - at) || Le32(page + 14) != serial) continue;
        const uint64_t granule = Le64(page + 6);
        if (granule == UINT64_MAX) continue;  // no packet ends on this page
        return SoundInfo{SoundFormat::OggVorbis, Milliseconds(granule, rate)};
    }
    return std::nullopt;
}

} // namespace

std::optional<SoundInfo> ProbeSound(const unsigned char* data, size_t size) {
    if (!data || size < 4) return std::nullopt;
    if (Tag(data, "RIFF")) return ProbeWave(data, size);
    if (Tag(data, "OggS")) return ProbeOggVorbis(data, size);
    return ProbeMp3(data, size);
}

size_t RiffFileSize(const unsigned char* data) {
    if (!data || !Tag(data, "RIFF")) return 0;
    return static_cast<size_t>(Le32(data + 4)) + 8;
}

} // namespace platform::sound
