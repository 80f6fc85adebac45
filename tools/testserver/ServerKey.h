#pragma once
// The channel cipher's key that the server shares with the client's session
// (AES-128, the first 16 bytes). Kept here in one place until the client's own
// key header takes its place.

#include "platform/base/Types.h"

constexpr int kServerKeyBits = 128;
inline constexpr BYTE kServerKey[16] = {0x51, 0x6F, 0x72, 0x76, 0x2D, 0x47, 0x61, 0x6D,
                                        0x65, 0x2D, 0x43, 0x68, 0x61, 0x6E, 0x6E, 0x65};
