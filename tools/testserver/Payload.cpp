/*
 * Builds and reads payloads as byte strings. Writers first grow the string with zero bytes, so
 * items may be put at any offset and in any order. Readers check bounds first and give 0 or an
 * empty text past the end.
 */
#include "tools/testserver/Payload.h"

#include <algorithm>

namespace payload {

void PadTo(std::string& data, size_t size) {
    if (data.size() < size)
        data.resize(size, '\0');
}

// Little-endian through the unsigned form: 0x01020304 becomes bytes 04 03 02 01, and -1 becomes
// four 0xFF bytes.
void PutWord(std::string& data, size_t offset, int32_t value) {
    PadTo(data, offset + 4);
    const uint32_t word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        data[offset + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
}

void PutText(std::string& data, size_t offset, const std::string& text, size_t size) {
    // With a size, the text is cut to size-1 bytes: "hello" with size 4 writes "hel" and its zero,
    // and the area is padded to the full 4 bytes.
    const size_t length = size == 0 ? text.size() : std::min(text.size(), size - 1);
    PadTo(data, offset + (size == 0 ? length + 1 : size));
    std::copy_n(text.begin(), length, data.begin() + static_cast<std::ptrdiff_t>(offset));
    data[offset + length] = '\0';
}

int32_t Word(const std::string& data, size_t offset) {
    if (offset > data.size() || data.size() - offset < 4)
        return 0;
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
    return static_cast<int32_t>(word);
}

std::string Text(const std::string& data, size_t offset, size_t size) {
    if (offset >= data.size())
        return std::string();
    size_t end = size == 0 ? data.size() : std::min(data.size(), offset + size);
    const size_t zero = data.find('\0', offset);
    if (zero != std::string::npos && zero < end)
        end = zero;
    return data.substr(offset, end - offset);
}

} // namespace payload
