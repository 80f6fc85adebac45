/*
 * Reads an icon or cursor file: the 6-byte header and 16-byte directory entries become Entry
 * records, Better picks one against the requested size, and only that image is decoded, by ReadPng
 * when it starts with the PNG signature and by ReadDib otherwise. ReadIco asks for 0 x 0, so the
 * choice falls to area and then bit depth.
 */
#include "platform/imaging/IcoReader.h"

#include <algorithm>
#include <vector>

#include "platform/imaging/BmpReader.h"
#include "platform/imaging/ByteReader.h"
#include "platform/imaging/PngReader.h"

namespace platform::imaging {

namespace {

struct Entry {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int hotspotX = 0;  // cursors only
    int hotspotY = 0;
    uint32_t bytes = 0;
    uint32_t offset = 0;
};

// True when a suits width x height better than b. Asked for 32 x 32 among 16 x 16, 48 x 48 and 256
// x 256: none is exact, 48 and 256 both cover it, so the smaller area 2304 beats 65536. Otherwise
// the larger area wins, then the greater bit count.
bool Better(const Entry& a, const Entry& b, int width, int height) {
    int64_t areaA = int64_t(a.width) * a.height, areaB = int64_t(b.width) * b.height;
    if (width > 0 && height > 0) {
        bool exactA = a.width == width && a.height == height, exactB = b.width == width && b.height == height;
        if (exactA != exactB)
            return exactA;
        bool largerA = a.width >= width && a.height >= height,
             largerB = b.width >= width && b.height >= height;
        if (largerA != largerB)
            return largerA;
        if (largerA && areaA != areaB)
            return areaA < areaB;
    }
    if (areaA != areaB)
        return areaA > areaB;
    return a.bitCount > b.bitCount;
}

} // namespace

bool ReadIcoSized(const uint8_t* data, size_t size, int width, int height, Picture& picture,
                  std::string& error, IcoImageInfo* info) {
    ByteReader in(data, size);
    uint16_t reserved = 1, type = 0, count = 0;
    if (!in.U16(0, reserved) || !in.U16(2, type) || !in.U16(4, count)) {
        error = "icon header truncated";
        return false;
    }
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) {
        error = "not an icon file";
        return false;
    }
    std::vector<Entry> entries;
    for (uint16_t i = 0; i < count; ++i) {
        // Entries follow the 6-byte header at 16 bytes each, so entry 2 starts at byte 38.
        size_t at = 6 + size_t(i) * 16;
        uint8_t w, h;
        uint16_t planes, bitCount;
        Entry e;
        if (!in.U8(at, w) || !in.U8(at + 1, h) || !in.U16(at + 4, planes) || !in.U16(at + 6, bitCount) ||
            !in.U32(at + 8, e.bytes) ||
            !in.U32(at + 12, e.offset)) {
            error = "icon directory truncated";
            return false;
        }
        e.width = w ? w : 256;
        e.height = h ? h : 256;
        // In a cursor file these two fields hold the hot spot, so its bit count stays 0 and never
        // breaks ties.
        e.bitCount = type == 1 ? bitCount : 0;
        e.hotspotX = type == 2 ? planes : 0;
        e.hotspotY = type == 2 ? bitCount : 0;
        entries.push_back(e);
    }
    // count is at least 1 here, so entries[0] exists; Better is strict, so the first of equal
    // entries is kept.
    const Entry* best = &entries[0];
    for (const Entry& e : entries)
        if (Better(e, *best, width, height))
            best = &e;
    const uint8_t* image = in.At(best->offset, best->bytes);
    // At least 8 bytes are needed for the signature comparison below.
    if (!image || best->bytes < 8) {
        error = "icon image outside the file";
        return false;
    }
    if (info) {
        info->cursor = type == 2;
        info->hotspotX = best->hotspotX;
        info->hotspotY = best->hotspotY;
    }
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::equal(kPng, kPng + 8, image))
        return ReadPng(image, best->bytes, picture, error);
    return ReadDib(ByteReader(image, best->bytes), 0, 0, true, picture, error);
}

bool ReadIco(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    return ReadIcoSized(data, size, 0, 0, picture, error);
}

} // namespace platform::imaging
