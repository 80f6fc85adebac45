/*
 * Wraps the AES helper for hall records. A record is enciphered into a block rounded up to whole
 * 16-byte blocks, and a received block is deciphered whole into a buffer of its own size.
 */
#include "client/HallCipher.h"

#include "net/AesCipher.h"

namespace {

// The hall key: ours, shared with the test hall (tools/testhall).
constexpr BYTE kHallKey[HALL_KEY_SIZE] = {0x5d, 0x21, 0xc4, 0x7a, 0x90, 0x3e, 0xb8, 0x16,
                                          0xe2, 0x4f, 0x09, 0xa7, 0x63, 0xd8, 0x2c, 0x71};
constexpr int kHallKeyBits = 128;

} // namespace

const BYTE* HallKey() {
    return kHallKey;
}

size_t HallEnvelopeSize(size_t length) {
    // A block is always added: 20 bytes give 32, 32 give 48, 0 gives 16.
    return length - length % HALL_CIPHER_BLOCK + HALL_CIPHER_BLOCK;
}

std::vector<BYTE> EncipherHallRecord(const BYTE* record, size_t length) {
    std::vector<BYTE> block(HallEnvelopeSize(length));
    size_t outLength = 0;
    // A failure, or a result of another size, answers an empty vector.
    if (!CAesCipher::AesProcess(kHallKey, kHallKeyBits, record, length, block.data(), &outLength,
                                AES_ECB | AES_ENCODE) ||
        outLength != block.size())
        block.clear();
    return block;
}

BOOL DecipherHallBlock(const BYTE* block, size_t length, std::vector<BYTE>& out) {
    out.clear();
    if (!block || length == 0 || length % HALL_CIPHER_BLOCK != 0)
        return FALSE;
    out.resize(length);
    if (!CAesCipher::AesProcess(kHallKey, kHallKeyBits, block, length, out.data(), nullptr, AES_ECB | AES_DECODE)) {
        out.clear();
        return FALSE;
    }
    return TRUE;
}
