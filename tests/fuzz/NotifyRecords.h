#pragma once
// The input of the notification fuzz targets and the writing of their seeds.
//
// An input is a run of notifications, each one record:
//   byte 0       the code (an index into the target's list of codes)
//   bytes 1-2    the payload's length (little-endian), cut at the input's end
//   byte 3       the time the windows run after it: (byte % 64) x 10 ms;
//                bit 7 set: the window is drawn after it (where a target
//                draws only when asked, see Record::draw)
//   then the payload, handed over in a block of exactly its length, so that
//   any read past it is caught.
//
// Seeds are runs of real notifications; the extreme seeds are a real
// notification with one word of its layout set to 0, -1, the smallest or the
// largest int, where a sum, a difference or an index of the client meets
// its bounds.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "net/LittleEndian.h"
#include "platform/base/Types.h"

namespace notifyfuzz {

constexpr size_t kRecordHead = 4;
constexpr uint64_t kStepMs = 10;
constexpr size_t kMaxPayload = 0xffff;

// The table target's codes, in the order its inputs index them: its corpus
// is written with these indexes. Left out: 229405 (the forced exit destroys
// the main window by design).
constexpr DWORD kTableCodes[] = {
    // The table's game notifications: round, draw, discard, claims, kongs, flowers, result.
    211040, 211080, 201160, 221170, 229160, 221050, 221160, 221200, 229165, 229170, 229175, 229180, 229185, 229190,
    229195, 229197, 229199, 229210, 229500, 211300, 211400, 211700,
    // The product's own notifications.
    400006, 400007, 400008, 201210, 211000, 211011, 211010, 211028,
};

struct Notice {
    DWORD code = 0;
    std::string data;
};

struct Record {
    DWORD code = 0;
    // A block of exactly the payload's length (null when empty).
    const BYTE* payload = nullptr;
    int length = 0;
    uint64_t runMs = 0;
    // Drawing the whole table costs more than the rest of a record: a target
    // whose window is hidden while the records run draws it only when the
    // input asks.
    bool draw = false;
};

constexpr uint8_t kDrawBit = 0x80;

// Calls handle(record) for each record of the input.
template <typename Handle>
void ForEachRecord(std::span<const DWORD> codes, const uint8_t* data, size_t size, Handle handle) {
    size_t at = 0;
    while (at + kRecordHead <= size) {
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - kRecordHead);
        std::vector<BYTE> payload(data + at + kRecordHead, data + at + kRecordHead + length);
        payload.shrink_to_fit();
        Record record;
        record.code = codes[data[at] % codes.size()];
        record.payload = payload.empty() ? nullptr : payload.data();
        record.length = static_cast<int>(payload.size());
        record.runMs = (data[at + 3] % 64) * kStepMs;
        record.draw = (data[at + 3] & kDrawBit) != 0;
        handle(record);
        at += kRecordHead + length;
    }
}

// The index of the code in the list; -1 when it is not there.
inline int CodeIndex(std::span<const DWORD> codes, DWORD code) {
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return static_cast<int>(i);
    return -1;
}

// The records of a run of notifications, each followed by the run time
// byte; codes outside the list are left out.
inline std::string Records(std::span<const DWORD> codes, const std::vector<Notice>& run, uint8_t runTime) {
    std::string out;
    for (const Notice& n : run) {
        const int index = CodeIndex(codes, n.code);
        if (index < 0 || n.data.size() > kMaxPayload)
            continue;
        out += static_cast<char>(index);
        out += static_cast<char>(n.data.size() & 0xff);
        out += static_cast<char>(n.data.size() >> 8);
        out += static_cast<char>(runTime);
        out += n.data;
    }
    return out;
}

// The notifications of an input (the reverse of Records).
inline std::vector<Notice> ReadRecords(std::span<const DWORD> codes, const std::string& bytes) {
    std::vector<Notice> run;
    ForEachRecord(codes, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), [&run](const Record& r) {
        run.push_back({r.code, r.payload ? std::string(reinterpret_cast<const char*>(r.payload),
                                                      static_cast<size_t>(r.length))
                                         : std::string()});
    });
    return run;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes) {
    if (bytes.empty())
        return;
    std::ofstream(folder + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A payload of the given size whose first words are the words given.
inline std::string WordsPayload(std::initializer_list<int> words, size_t bytes) {
    std::string out(bytes, '\0');
    size_t i = 0;
    for (int w : words) {
        if (4 * i + 4 > bytes)
            break;
        WriteLe32(reinterpret_cast<BYTE*>(&out[4 * i]), static_cast<DWORD>(w));
        ++i;
    }
    return out;
}

inline std::string WithWord(std::string data, int word, int value) {
    const size_t at = 4 * static_cast<size_t>(word);
    if (at + 4 > data.size())
        data.resize(at + 4, '\0');
    WriteLe32(reinterpret_cast<BYTE*>(&data[at]), static_cast<DWORD>(value));
    return data;
}

struct Extreme {
    const char* name;
    int value;
};
constexpr Extreme kExtremes[] = {{"0", 0}, {"minus1", -1}, {"intmin", INT_MIN}, {"intmax", INT_MAX}};

// For each word listed, one seed per extreme: the run before, then the
// notification with that word set to the extreme. Named
// <prefix>-<code>-w<word>-<extreme>.
inline void WriteExtremeSeeds(const std::string& folder, const std::string& prefix, std::span<const DWORD> codes,
                              const std::vector<Notice>& before, const Notice& notice, const std::vector<int>& words,
                              uint8_t runTime) {
    for (const int word : words) {
        for (const Extreme& extreme : kExtremes) {
            std::vector<Notice> run = before;
            run.push_back({notice.code, WithWord(notice.data, word, extreme.value)});
            WriteSeed(folder,
                      prefix + "-" + std::to_string(notice.code) + "-w" + std::to_string(word) + "-" + extreme.name,
                      Records(codes, run, runTime));
        }
    }
}

// The words 0 to count - 1.
inline std::vector<int> FirstWords(int count) {
    std::vector<int> words;
    for (int i = 0; i < count; ++i)
        words.push_back(i);
    return words;
}

} // namespace notifyfuzz
