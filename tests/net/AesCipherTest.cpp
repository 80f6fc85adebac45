/*
 * Checks the AES routine of CAesCipher against the standard's known answers and against OpenSSL.
 * Encrypt sizes its output with a first call that passes no buffer, then fills it with a second
 * call. OpenSslEcb rebuilds the expected ciphertext independently. Every encrypted result carries
 * one extra zero-filled block beyond the input's whole blocks, and the tests check that layout
 * along with the calls that must fail.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "net/AesCipher.h"

namespace {

// Reads two characters at a time, so an odd trailing character is ignored; a pair that is not hex
// makes std::stoul throw.
std::vector<BYTE> Hex(const std::string& text) {
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The first call passes a null output, so it only reports the needed length; the second call
// encrypts into a buffer of exactly that size.
std::vector<BYTE> Encrypt(const std::vector<BYTE>& key, const std::vector<BYTE>& plain) {
    size_t length = 0;
    EXPECT_TRUE(CAesCipher::AesProcess(key.data(), static_cast<int>(key.size() * 8), plain.data(),
                                       plain.size(), nullptr, &length, AES_ECB | AES_ENCODE));
    std::vector<BYTE> out(length);
    EXPECT_TRUE(CAesCipher::AesProcess(key.data(), static_cast<int>(key.size() * 8), plain.data(),
                                       plain.size(), out.data(), &length, AES_ECB | AES_ENCODE));
    return out;
}

// Decryption keeps the ciphertext's length, so the output buffer matches it and no length pointer
// is passed.
std::vector<BYTE> Decrypt(const std::vector<BYTE>& key, const std::vector<BYTE>& cipher) {
    std::vector<BYTE> out(cipher.size());
    EXPECT_TRUE(CAesCipher::AesProcess(key.data(), static_cast<int>(key.size() * 8), cipher.data(),
                                       cipher.size(), out.data(), nullptr, AES_ECB | AES_DECODE));
    return out;
}

// OpenSSL's ECB over the input completed with zeros to whole blocks.
std::vector<BYTE> OpenSslEcb(const std::vector<BYTE>& key, std::vector<BYTE> plain) {
    // Zeros are always added up to the next multiple of 16 plus one more block, even when the
    // input is already whole: 0 becomes 16, 16 becomes 32, and 17 becomes 32.
    plain.resize(plain.size() - plain.size() % 16 + 16, 0);
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, cipher, nullptr, key.data(), nullptr);
    // With OpenSSL's own padding switched off, only the zeros added above are enciphered.
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::vector<BYTE> out(plain.size());
    int written = 0;
    EVP_EncryptUpdate(context, out.data(), &written, plain.data(), static_cast<int>(plain.size()));
    EVP_CIPHER_CTX_free(context);
    // Trims the output to what EVP_EncryptUpdate reported writing.
    out.resize(static_cast<size_t>(written));
    return out;
}

struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS 197, appendices B and C.
const KnownAnswer kVectors[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(AesCipher, KnownAnswersOfTheStandard) {
    for (const KnownAnswer& vector : kVectors) {
        SCOPED_TRACE(vector.key);
        const std::vector<BYTE> key = Hex(vector.key);
        const std::vector<BYTE> cipher = Encrypt(key, Hex(vector.plain));
        // A whole block gets one more: the enciphered zero block.
        ASSERT_EQ(cipher.size(), 32u);
        EXPECT_EQ(std::vector<BYTE>(cipher.begin(), cipher.begin() + 16), Hex(vector.cipher));
        // The second block must equal the encryption of empty input, which is one block of zeros
        // alone.
        EXPECT_EQ(std::vector<BYTE>(cipher.begin() + 16, cipher.end()), Encrypt(key, {}));
        EXPECT_EQ(Decrypt(key, Hex(vector.cipher)), Hex(vector.plain));
    }
}

TEST(AesCipher, MatchesOpenSslForEveryKeySizeAndLength) {
    std::vector<BYTE> plain(200);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<BYTE>(i * 7 + 3);
    for (size_t keySize : {16u, 24u, 32u}) {
        std::vector<BYTE> key(keySize);
        for (size_t i = 0; i < keySize; ++i)
            key[i] = static_cast<BYTE>(0xA0 + i);
        for (size_t length : {0u, 1u, 15u, 16u, 17u, 49u, 64u, 200u}) {
            SCOPED_TRACE(testing::Message() << keySize << " " << length);
            const std::vector<BYTE> input(plain.begin(), plain.begin() + static_cast<long>(length));
            const std::vector<BYTE> cipher = Encrypt(key, input);
            // For example, 49 bytes give 64 and 64 bytes give 80.
            EXPECT_EQ(cipher.size(), length - length % 16 + 16);
            EXPECT_EQ(cipher, OpenSslEcb(key, input));
            std::vector<BYTE> back = Decrypt(key, cipher);
            // Decrypting returns the zero padding too, so it is cut off before comparing.
            back.resize(length);
            EXPECT_EQ(back, input);
        }
    }
}

TEST(AesCipher, RefusesWhatItCannotDo) {
    const std::vector<BYTE> key(16, 1);
    BYTE data[32] = {};
    size_t length = 0;
    // Only the length: 49 bytes take 64.
    EXPECT_TRUE(CAesCipher::AesProcess(key.data(), 128, data, 49, nullptr, &length, AES_ECB | AES_ENCODE));
    EXPECT_EQ(length, 64u);
    // The test expects false for each case below: a call with no AES_ECB mode flag, a 160-bit key,
    // both AES_ENCODE and AES_DECODE set, a ciphertext of 20 bytes that is not whole blocks, and a
    // null key.
    EXPECT_FALSE(CAesCipher::AesProcess(key.data(), 128, data, 16, data, &length, AES_ENCODE));
    EXPECT_FALSE(CAesCipher::AesProcess(key.data(), 160, data, 16, data, &length, AES_ECB | AES_ENCODE));
    EXPECT_FALSE(
        CAesCipher::AesProcess(key.data(), 128, data, 16, data, &length, AES_ECB | AES_ENCODE | AES_DECODE));
    EXPECT_FALSE(CAesCipher::AesProcess(key.data(), 128, data, 20, data, &length, AES_ECB | AES_DECODE));
    EXPECT_FALSE(CAesCipher::AesProcess(nullptr, 128, data, 16, data, &length, AES_ECB | AES_ENCODE));
}

} // namespace
