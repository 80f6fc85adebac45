/*
 * Reads and writes the allow-list file. EncodeUrlListRecord zero-pads a host name to 64 bytes and
 * enciphers it under kUrlListKey in ECB mode, and DecodeUrlListRecord reverses that up to the
 * first zero. WriteUrlListFile makes the folders and writes one record per host, in the given
 * order. Because of ECB and the fixed padding, equal host names give equal records.
 */
#include "client/UrlListFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net/AesCipher.h"
#include "platform/win.h"

std::string UrlListFileIn(const std::string& platformDir) {
    return platformDir + "Share\\advert\\domain.dat";
}

std::string EncodeUrlListRecord(const std::string& host) {
    BYTE plain[URL_LIST_RECORD_SIZE] = {};
    // A name longer than 64 bytes is cut. A 64-byte name leaves no terminating zero.
    std::memcpy(plain, host.data(), std::min(host.size(), sizeof plain));
    // The cipher adds a block beyond whole blocks of input; a record keeps
    // only its own 64 bytes.
    BYTE sealed[URL_LIST_RECORD_SIZE + 16] = {};
    // Passes the output buffer's size as the space the cipher may fill.
    size_t length = sizeof sealed;
    CAesCipher::AesProcess(kUrlListKey, URL_LIST_KEY_BITS, plain, sizeof plain, sealed, &length,
                           AES_ECB | AES_ENCODE);
    // Only the first 64 enciphered bytes are kept.
    return std::string(reinterpret_cast<const char*>(sealed), URL_LIST_RECORD_SIZE);
}

std::string DecodeUrlListRecord(const BYTE (&record)[URL_LIST_RECORD_SIZE]) {
    BYTE plain[URL_LIST_RECORD_SIZE] = {};
    // A failed decipher yields an empty name.
    if (!CAesCipher::AesProcess(kUrlListKey, URL_LIST_KEY_BITS, record, sizeof record, plain, nullptr,
                                AES_ECB | AES_DECODE))
        return {};
    const char* text = reinterpret_cast<const char*>(plain);
    // strnlen stops at 64, so a record without a zero decodes to all 64 bytes.
    return std::string(text, strnlen(text, sizeof plain));
}

bool WriteUrlListFile(const std::string& path, const std::vector<std::string>& hosts) {
    // Each folder on the way, from the top; existing ones are fine.
    for (size_t separator = path.find_first_of("\\/", 1); separator != std::string::npos;
         separator = path.find_first_of("\\/", separator + 1))
        CreateDirectory(path.substr(0, separator).c_str(), nullptr);
    // "wb" replaces any old file, and an empty host list leaves an empty file.
    FILE* file = platform::OpenFile(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = true;
    for (const std::string& host : hosts) {
        const std::string record = EncodeUrlListRecord(host);
        // After a failed write, the later records are not written.
        written = written && std::fwrite(record.data(), 1, record.size(), file) == record.size();
    }
    // fclose is checked too, so a failed final flush also returns false.
    return std::fclose(file) == 0 && written;
}
