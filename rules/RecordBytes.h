#pragma once
// Little-endian fields of the records that the table classes fill for the
// players (and that the client parses from the server). A record's layout is
// written once, as a template over an Io that either writes the fields
// (RecordWriter) or reads them (RecordReader), so that Encode and Decode can
// never disagree about an offset. Fields that would lie beyond the buffer are
// skipped: callers check the record's size first, and a short buffer must
// never be written past.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace mj {

inline void PutInt32(std::span<uint8_t> record, size_t offset, int32_t value) {
    if (offset > record.size() || record.size() - offset < 4)
        return;
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// 0 for a field beyond the buffer.
inline int32_t GetInt32(std::span<const uint8_t> record, size_t offset) {
    if (offset > record.size() || record.size() - offset < 4)
        return 0;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Zeroes count bytes from offset, as far as the buffer reaches.
inline void ZeroBytes(std::span<uint8_t> record, size_t offset, size_t count) {
    if (offset >= record.size())
        return;
    const size_t n = count < record.size() - offset ? count : record.size() - offset;
    std::memset(record.data() + offset, 0, n);
}

template <class T>
concept RecordWord = std::is_integral_v<T> && sizeof(T) == 4;

class RecordWriter {
public:
    explicit RecordWriter(std::span<uint8_t> record) : m_record(record) {}

    template <RecordWord T> void Int(size_t offset, T value) {
        PutInt32(m_record, offset, static_cast<int32_t>(value));
    }
    template <RecordWord T> void Ints(size_t offset, const T* values, int count) {
        for (int i = 0; i < count; ++i)
            Int(offset + 4 * static_cast<size_t>(i), values[i]);
    }
    // A text field of width bytes: the text (cut to the field) and zero fill.
    void Text(size_t offset, const char* text, size_t width) {
        ZeroBytes(m_record, offset, width);
        if (offset >= m_record.size())
            return;
        const size_t room = width < m_record.size() - offset ? width : m_record.size() - offset;
        const size_t length = text ? strnlen(text, room) : 0;
        std::memcpy(m_record.data() + offset, text, length);
    }

private:
    std::span<uint8_t> m_record;
};

class RecordReader {
public:
    explicit RecordReader(std::span<const uint8_t> record) : m_record(record) {}

    template <RecordWord T> void Int(size_t offset, T& value) {
        value = static_cast<T>(GetInt32(m_record, offset));
    }
    template <RecordWord T> void Ints(size_t offset, T* values, int count) {
        for (int i = 0; i < count; ++i)
            Int(offset + 4 * static_cast<size_t>(i), values[i]);
    }
    // width + 1 bytes of text are given: the field, always terminated.
    void Text(size_t offset, char* text, size_t width) {
        std::memset(text, 0, width + 1);
        if (offset >= m_record.size())
            return;
        const size_t room = width < m_record.size() - offset ? width : m_record.size() - offset;
        std::memcpy(text, m_record.data() + offset, room);
    }

private:
    std::span<const uint8_t> m_record;
};

// Encode and Decode of a record type R with a static Layout(io, record) and kSize.
template <class R> void EncodeRecord(const R& record, std::span<uint8_t> out) {
    RecordWriter writer(out);
    R::Layout(writer, record);
}

template <class R> bool DecodeRecord(R& record, std::span<const uint8_t> in) {
    if (in.size() < R::kSize)
        return false;
    RecordReader reader(in);
    R::Layout(reader, record);
    return true;
}

} // namespace mj
