/*
 * Encrypts or decrypts data with AES in ECB mode, using keys of 128, 192 or 256 bits. The S-boxes
 * and four rotated round tables per direction are computed at compile time. Each call expands its
 * own key schedule, inverted for decryption, and passes every 16-byte block through CipherBlock
 * with the tables of its direction. Encryption zero-fills a partial last block and always writes
 * one block more than the whole blocks of the input.
 */
#include "net/AesCipher.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Multiplies by x in the AES field: shift left, and when the top bit falls out, reduce with the
// low byte of the field polynomial.
constexpr BYTE Xtime(BYTE b) {
    return static_cast<BYTE>((b << 1) ^ ((b & 0x80) ? 0x1B : 0));
}

// Shift-and-add multiplication: for each set bit of b, lowest first, XORs in the matching doubled
// multiple of a, so a times 3 is a ^ Xtime(a).
constexpr BYTE GfMultiply(BYTE a, BYTE b) {
    BYTE product = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (b & 1)
            product ^= a;
        a = Xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr BYTE RotateLeft(BYTE b, int n) {
    return static_cast<BYTE>((b << n) | (b >> (8 - n)));
}

// Packs four bytes with a as the most significant, the byte order of the state columns and round
// keys.
constexpr DWORD Word(BYTE a, BYTE b, BYTE c, BYTE d) {
    return static_cast<DWORD>(a) << 24 | static_cast<DWORD>(b) << 16 | static_cast<DWORD>(c) << 8 | d;
}

constexpr DWORD RotateRight(DWORD w, int n) {
    return (w >> n) | (w << (32 - n));
}

// The standard's S-box and its inverse, and the round tables that combine
// SubBytes, ShiftRows and MixColumns (or their inverses) for each byte of a
// column. Made once, at compile time.
struct AesTables {
    BYTE sbox[256] = {};
    BYTE inverse[256] = {};
    DWORD encrypt[4][256] = {};
    DWORD decrypt[4][256] = {};
};

constexpr AesTables MakeTables() {
    AesTables t;
    // Walk the multiplicative group with generator 3 and its inverse 0xF6:
    // q is always the inverse of p, and the S-box entry is q's affine image.
    BYTE p = 1;
    BYTE q = 1;
    do {
        p = static_cast<BYTE>(p ^ Xtime(p));
        q = static_cast<BYTE>(q ^ (q << 1));
        q = static_cast<BYTE>(q ^ (q << 2));
        q = static_cast<BYTE>(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        const BYTE affine = static_cast<BYTE>(q ^ RotateLeft(q, 1) ^ RotateLeft(q, 2) ^ RotateLeft(q, 3) ^
                                              RotateLeft(q, 4) ^ 0x63);
        t.sbox[p] = affine;
    } while (p != 1);
    // Zero has no inverse, and the walk over the 255 nonzero elements never reaches it, so its
    // entry is set apart.
    t.sbox[0] = 0x63;
    // Each S-box value occurs exactly once, so this fills every entry of the inverse.
    for (int i = 0; i < 256; ++i)
        t.inverse[t.sbox[i]] = static_cast<BYTE>(i);
    for (int i = 0; i < 256; ++i) {
        const BYTE s = t.sbox[i];
        // e is the MixColumns column (2s, s, s, 3s) for a byte in row 0; rotating it right by 8*r
        // bits gives the column for row r.
        const DWORD e = Word(GfMultiply(s, 2), s, s, GfMultiply(s, 3));
        const BYTE v = t.inverse[i];
        // d starts from the inverse S-box and uses the InvMixColumns coefficients 14, 9, 13, 11.
        const DWORD d = Word(GfMultiply(v, 14), GfMultiply(v, 9), GfMultiply(v, 13), GfMultiply(v, 11));
        for (int r = 0; r < 4; ++r) {
            // r = 0 is kept out of RotateRight, where a shift by 32 would be undefined.
            t.encrypt[r][i] = r ? RotateRight(e, 8 * r) : e;
            t.decrypt[r][i] = r ? RotateRight(d, 8 * r) : d;
        }
    }
    return t;
}

constexpr AesTables kTables = MakeTables();
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xED && kTables.sbox[0xFF] == 0x16);

// The round count of a 256-bit key, which sizes the schedule at 60 words.
constexpr int kMaxRounds = 14;

DWORD LoadWord(const BYTE* b) {
    return Word(b[0], b[1], b[2], b[3]);
}

void StoreWord(BYTE* b, DWORD w) {
    b[0] = static_cast<BYTE>(w >> 24);
    b[1] = static_cast<BYTE>(w >> 16);
    b[2] = static_cast<BYTE>(w >> 8);
    b[3] = static_cast<BYTE>(w);
}

DWORD SubWord(DWORD w) {
    const auto& s = kTables.sbox;
    return Word(s[w >> 24], s[(w >> 16) & 0xFF], s[(w >> 8) & 0xFF], s[w & 0xFF]);
}

// The expanded key of one call: round keys for encryption, or for the
// equivalent inverse cipher (reversed, with InvMixColumns applied to the
// inner round keys).
class KeySchedule {
public:
    // words is 4, 6 or 8, which gives 10, 12 or 14 rounds and 44, 52 or 60 round-key words.
    KeySchedule(const BYTE* key, int words, bool decrypt) : m_rounds(words + 6) {
        const int total = 4 * (m_rounds + 1);
        for (int i = 0; i < words; ++i)
            m_keys[i] = LoadWord(key + 4 * i);
        BYTE rcon = 1;
        for (int i = words; i < total; ++i) {
            DWORD temp = m_keys[i - 1];
            // Every words-th word is rotated, substituted and XORed with the round constant, which
            // Xtime doubles each time: 1, 2, 4, 8, and so on.
            if (i % words == 0) {
                temp = SubWord((temp << 8) | (temp >> 24)) ^ (static_cast<DWORD>(rcon) << 24);
                rcon = Xtime(rcon);
            } else if (words > 6 && i % words == 4) {
                temp = SubWord(temp);
            }
            m_keys[i] = m_keys[i - words] ^ temp;
        }
        if (decrypt)
            Invert();
    }

    int Rounds() const { return m_rounds; }
    const DWORD* Round(int r) const { return m_keys + 4 * r; }

private:
    void Invert() {
        // Swaps groups of four words from both ends inward, so decryption round r uses encryption
        // round Rounds() - r.
        for (int i = 0, j = 4 * m_rounds; i < j; i += 4, j -= 4)
            for (int k = 0; k < 4; ++k)
                std::swap(m_keys[i + k], m_keys[j + k]);
        const auto& d = kTables.decrypt;
        const auto& s = kTables.sbox;
        // decrypt[r][i] was built from inverse[i], so indexing it with sbox[x] cancels the
        // substitution and leaves InvMixColumns alone; the outer two round keys are left
        // unchanged.
        for (int i = 4; i < 4 * m_rounds; ++i) {
            const DWORD w = m_keys[i];
            m_keys[i] =
                d[0][s[w >> 24]] ^ d[1][s[(w >> 16) & 0xFF]] ^ d[2][s[(w >> 8) & 0xFF]] ^ d[3][s[w & 0xFF]];
        }
    }

    int m_rounds;
    DWORD m_keys[4 * (kMaxRounds + 1)] = {};
};

// One block through every round. Encryption takes the bytes of a column from
// the following words, decryption from the preceding ones; otherwise the two
// directions differ only in their tables.
template <bool kInverse, typename RoundTables, typename Box>
void CipherBlock(const KeySchedule& schedule, const RoundTables& t, const Box& box, const BYTE* in,
                 BYTE* out) {
    constexpr int k1 = kInverse ? 3 : 1;
    constexpr int k3 = kInverse ? 1 : 3;
    const DWORD* rk = schedule.Round(0);
    DWORD s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = LoadWord(in + 4 * i) ^ rk[i];
    // Every round except the last performs substitution, row shift, column mix and key addition
    // with four lookups per word.
    for (int r = 1; r < schedule.Rounds(); ++r) {
        rk = schedule.Round(r);
        DWORD next[4];
        for (int i = 0; i < 4; ++i)
            next[i] = t[0][s[i] >> 24] ^ t[1][(s[(i + k1) & 3] >> 16) & 0xFF] ^
                      t[2][(s[(i + 2) & 3] >> 8) & 0xFF] ^ t[3][s[(i + k3) & 3] & 0xFF] ^ rk[i];
        std::copy(next, next + 4, s);
    }
    // The last round has no column mix, so it uses the plain box and does the row shift by hand.
    rk = schedule.Round(schedule.Rounds());
    for (int i = 0; i < 4; ++i)
        StoreWord(out + 4 * i, Word(box[s[i] >> 24], box[(s[(i + k1) & 3] >> 16) & 0xFF],
                                    box[(s[(i + 2) & 3] >> 8) & 0xFF], box[s[(i + k3) & 3] & 0xFF]) ^
                                   rk[i]);
}

void EncryptBlock(const KeySchedule& schedule, const BYTE* in, BYTE* out) {
    CipherBlock<false>(schedule, kTables.encrypt, kTables.sbox, in, out);
}

void DecryptBlock(const KeySchedule& schedule, const BYTE* in, BYTE* out) {
    CipherBlock<true>(schedule, kTables.decrypt, kTables.inverse, in, out);
}

} // namespace

BOOL CAesCipher::AesProcess(const BYTE* key, int keyBits, const BYTE* input, size_t length, BYTE* output,
                            size_t* outLength, DWORD flags) {
    // The bytes in whole blocks: a length of 20 gives 16.
    const size_t whole = length - length % 16;
    // Set before any check, so a refused call reports it too; 20 input bytes give 32.
    if (outLength)
        *outLength = whole + 16;
    const DWORD direction = flags & (AES_ENCODE | AES_DECODE);
    if (!(flags & AES_ECB) || (direction != AES_ENCODE && direction != AES_DECODE))
        return FALSE;
    if (keyBits != 128 && keyBits != 192 && keyBits != 256)
        return FALSE;
    // A null output is a size query: it succeeds once the flags and the key size pass.
    if (!output)
        return TRUE;
    if (!key || (length && !input))
        return FALSE;

    const KeySchedule schedule(key, keyBits / 32, direction == AES_DECODE);
    if (direction == AES_DECODE) {
        // Decryption accepts only whole blocks and writes exactly length bytes.
        if (length != whole)
            return FALSE;
        for (size_t offset = 0; offset < length; offset += 16)
            DecryptBlock(schedule, input + offset, output + offset);
        return TRUE;
    }
    for (size_t offset = 0; offset < whole; offset += 16)
        EncryptBlock(schedule, input + offset, output + offset);
    // A tail of 1 to 15 bytes is zero-filled; with no tail an all-zero block is still encrypted,
    // so 32 bytes in give 48 out.
    BYTE last[16] = {};
    if (length > whole)
        std::memcpy(last, input + whole, length - whole);
    EncryptBlock(schedule, last, output + whole);
    return TRUE;
}
