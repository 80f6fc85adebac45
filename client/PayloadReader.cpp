/*
 * Bounds-checked reads over a borrowed byte buffer. Its length is clamped to zero for null data or
 * a non-positive length, so every accessor then answers an empty value instead of reading.
 */
#include "client/PayloadReader.h"

#include <string_view>

#include "net/LittleEndian.h"
#include "platform/base/Gbk.h"

int PayloadReader::Word(int index) const {
    // The bound is computed in 64 bits so a large index cannot overflow; index 2 needs 12 bytes
    // and reads bytes 8 to 11.
    if (index < 0 || !Holds(4LL * index + 4))
        return 0;
    return static_cast<int>(ReadLe32(m_data + 4 * index));
}

std::string PayloadReader::Text(int offset, size_t maxBytes) const {
    if (offset < 0 || offset >= m_length)
        return std::string();
    const char* field = reinterpret_cast<const char*>(m_data + offset);
    const size_t room = static_cast<size_t>(m_length - offset);
    size_t length = 0;
    // A text with no terminating zero stops at the payload's end.
    while (length < room && field[length] != '\0')
        ++length;
    const std::string_view text(field, length);
    return std::string(text.substr(0, platform::GbkCutLength(text, maxBytes)));
}

const BYTE* PayloadReader::At(int offset) const {
    return offset >= 0 && offset <= m_length && m_data ? m_data + offset : nullptr;
}
