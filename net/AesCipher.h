#pragma once
// AES (FIPS 197) in ECB mode, as the payload codec, the hall's records and the
// allow-list file use it: every 16-byte block on its own, a final partial
// block completed with zero bytes, and always one block more than whole
// blocks of input (so a whole number of blocks gets an extra enciphered block
// of zeros). The receiver knows the plain length from elsewhere.

#include "platform/base/Types.h"

// Flags of AesProcess (and of the codec's cipher step).
constexpr DWORD AES_ENCODE = 0x1;
constexpr DWORD AES_DECODE = 0x2;
constexpr DWORD AES_ECB = 0x100;

class CAesCipher {
public:
    // Keys of 128, 192 or 256 bits. Sets *outLength (when given) to
    // length - length % 16 + 16 and, with an output area, encrypts
    // (AES_ECB | AES_ENCODE: writes exactly *outLength bytes) or decrypts
    // (AES_ECB | AES_DECODE: the input must be whole blocks; writes length
    // bytes). The output may be the input. Fails without AES_ECB, with another
    // key size, or with a partial block to decrypt.
    static BOOL AesProcess(const BYTE* key, int keyBits, const BYTE* input, size_t length, BYTE* output,
                           size_t* outLength, DWORD flags);
};
