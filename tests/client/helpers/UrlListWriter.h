#pragma once
// Writes allow-list files for the web controls' tests: one 64-byte record
// per host name (zero-padded; a 64-byte name fills its record without a
// terminator), enciphered under the allow-list key.

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "client/UrlListKey.h"
#include "net/AesCipher.h"

namespace clienttest {

inline std::string EncodeUrlListRecord(const std::string& host) {
    BYTE plain[URL_LIST_RECORD_SIZE] = {};
    std::memcpy(plain, host.data(), std::min(host.size(), sizeof plain));
    // The cipher adds a block beyond whole blocks of input; a record keeps
    // only its own 64 bytes.
    BYTE sealed[URL_LIST_RECORD_SIZE + 16] = {};
    size_t length = sizeof sealed;
    CAesCipher::AesProcess(kUrlListKey, URL_LIST_KEY_BITS, plain, sizeof plain, sealed, &length,
                           AES_ECB | AES_ENCODE);
    return std::string(reinterpret_cast<const char*>(sealed), URL_LIST_RECORD_SIZE);
}

// The records of the hosts, then the extra bytes as they stand (a torn record).
inline void WriteUrlListFile(const std::string& diskPath, const std::vector<std::string>& hosts,
                             const std::string& tail = {}) {
    std::ofstream out(diskPath, std::ios::binary);
    for (const std::string& host : hosts)
        out << EncodeUrlListRecord(host);
    out << tail;
}

} // namespace clienttest
