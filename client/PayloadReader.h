#pragma once
// Reads the words and texts of a server notification's payload without ever
// reaching past its length. The dispatcher checks that a payload holds what a
// handler needs before acting; the panes that read records passed on to them
// read their texts through the same reader.

#include <cstddef>
#include <string>

#include "platform/base/Types.h"

class PayloadReader {
public:
    PayloadReader(const BYTE* data, int length) : m_data(data), m_length(data && length > 0 ? length : 0) {}

    int Length() const { return m_length; }
    // TRUE when the payload has at least bytes bytes.
    bool Holds(long long bytes) const { return bytes >= 0 && bytes <= m_length; }
    // The little-endian word at index (byte 4 * index); 0 when it lies outside.
    int Word(int index) const;
    // The text at offset: up to its first zero, the payload's end or maxBytes,
    // cut on a character boundary; empty when offset lies outside.
    std::string Text(int offset, size_t maxBytes = static_cast<size_t>(-1)) const;
    // The byte at offset (offset may equal the length: the end); null outside.
    const BYTE* At(int offset) const;

private:
    const BYTE* m_data = nullptr;
    int m_length = 0;
};
