#pragma once
// The cipher envelope of the records that cross between the client and the
// hall: AES-128 in ECB mode under the hall key, which both sides keep. A
// record goes out completed with zero bytes to whole 16-byte blocks, and a
// record that is already whole blocks gets one block more; the size of the
// enciphered block is the WM_COPYDATA size. The receiver deciphers the whole
// block and reads the record from its start.

#include <vector>

#include "platform/base/Types.h"

constexpr size_t HALL_CIPHER_BLOCK = 16;
constexpr size_t HALL_KEY_SIZE = 16;

// The 16 bytes of the hall key (the test hall uses the same).
const BYTE* HallKey();
// The size of the enciphered block for a record of this length
// (length - length % 16 + 16).
size_t HallEnvelopeSize(size_t length);
// The record enciphered into HallEnvelopeSize(length) bytes.
std::vector<BYTE> EncipherHallRecord(const BYTE* record, size_t length);
// Deciphers a received block into out (same size). FALSE, out emptied, unless
// the block is a whole, non-zero number of cipher blocks.
BOOL DecipherHallBlock(const BYTE* block, size_t length, std::vector<BYTE>& out);
