#pragma once
// The three string hashes from which resource keys are made, and the keys of
// the resource types. A resource's key string is its name followed by its type
// string; RSHash of it is the resource id, JSHash and BKDRHash the checks (and
// the fall-back ids when two names meet under one RSHash).
//
// Characters are taken one byte at a time up to the terminating NUL; RSHash and
// JSHash count a byte of 0x80 or more as negative (byte - 256), BKDRHash counts
// bytes 0-255. All arithmetic wraps at 32 bits.

#include <cstdint>

#include "platform/base/Types.h"

namespace engine_hash_detail {
constexpr uint32_t SignedChar(char c) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}
constexpr uint32_t UnsignedChar(char c) {
    return static_cast<unsigned char>(c);
}
} // namespace engine_hash_detail

constexpr DWORD RSHash(const char* str) {
    uint32_t a = 63689;
    const uint32_t b = 378551;
    uint32_t hash = 0;
    for (; *str; ++str) {
        hash = hash * a + engine_hash_detail::SignedChar(*str);
        a *= b;
    }
    return hash & 0x7FFFFFFF;
}

constexpr DWORD JSHash(const char* str) {
    uint32_t hash = 1315423911;
    for (; *str; ++str)
        hash ^= (hash << 5) + (hash >> 2) + engine_hash_detail::SignedChar(*str);
    return hash & 0x7FFFFFFF;
}

// Seed 31; the result keeps all 32 bits.
constexpr DWORD BKDRHash(const char* str) {
    uint32_t hash = 0;
    for (; *str; ++str)
        hash = hash * 31 + engine_hash_detail::UnsignedChar(*str);
    return hash;
}

// Resource type keys: RSHash of the type strings, tested wherever a record's
// type or extension is looked at. ".unkown" is spelled as the files have it.
inline constexpr DWORD kTypeImge = RSHash(".imge");
inline constexpr DWORD kTypeScript = RSHash(".script");
inline constexpr DWORD kTypeSound = RSHash(".sound");
inline constexpr DWORD kTypeQuad = RSHash(".quad");
inline constexpr DWORD kTypeUnkown = RSHash(".unkown");
// The engine's own picture format, compared with a record's extension hash.
inline constexpr DWORD kTypePps = RSHash(".pps");
