#pragma once
// The record of a toolbar resource (RT_TOOLBAR): the size of one button image
// and the command id of each button in order, 0 for a separator. Its bytes,
// all 16-bit little-endian words: version (1), image width, image height,
// button count, then one id per button. The toolbar's picture is the bitmap
// resource of the same id. The resource compiler writes the record and the
// toolbar reads it, both through these two functions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::res {

struct ToolbarResource {
    static constexpr uint16_t kVersion = 1;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint16_t> ids;  // 0: a separator

    std::vector<uint8_t> Encode() const {
        std::vector<uint8_t> out;
        auto word = [&out](uint16_t value) {
            out.push_back(static_cast<uint8_t>(value & 0xFF));
            out.push_back(static_cast<uint8_t>(value >> 8));
        };
        word(kVersion);
        word(width);
        word(height);
        word(static_cast<uint16_t>(ids.size()));
        for (uint16_t id : ids)
            word(id);
        return out;
    }

    // Nothing for another version, a zero image size or a count that runs
    // past the bytes given.
    static std::optional<ToolbarResource> Decode(const uint8_t* data, size_t size) {
        auto word = [data](size_t index) {
            return static_cast<uint16_t>(data[2 * index] | (data[2 * index + 1] << 8));
        };
        if (!data || size < 8 || word(0) != kVersion)
            return std::nullopt;
        ToolbarResource record;
        record.width = word(1);
        record.height = word(2);
        const size_t count = word(3);
        if (record.width == 0 || record.height == 0 || size < 8 + 2 * count)
            return std::nullopt;
        for (size_t i = 0; i < count; ++i)
            record.ids.push_back(word(4 + i));
        return record;
    }
};

}  // namespace platform::res
