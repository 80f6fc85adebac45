#pragma once
// Payloads of requests and notifications as byte strings: words written and
// read little-endian at their offsets, texts as GBK bytes with their zero.
// Reads beyond the payload give 0 or an empty text, so a short request from a
// client is logged as it is and never read past its end.

#include <cstdint>
#include <string>

namespace payload {

// Writes the word at the offset, growing the payload with zeros as needed.
void PutWord(std::string& data, size_t offset, int32_t value);
// Writes the text and its zero at the offset, at most size bytes in all
// (size 0: no limit); the text is cut to leave room for the zero.
void PutText(std::string& data, size_t offset, const std::string& text, size_t size = 0);
// Grows the payload with zeros to at least the size.
void PadTo(std::string& data, size_t size);

int32_t Word(const std::string& data, size_t offset);
// The text at the offset up to its zero, the end of the payload or size bytes.
std::string Text(const std::string& data, size_t offset, size_t size = 0);

} // namespace payload
