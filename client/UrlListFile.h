#pragma once
// The web controls' allow-list file ("Share\advert\domain.dat" under the
// platform folder): one 64-byte record per host name, zero-padded (a name of
// 64 bytes fills its record without a terminator), enciphered with AES-128
// in ECB mode under the allow-list key. The controls read it; whoever lays
// out a platform folder (the test hall, the tests) writes it with these.

#include <string>
#include <vector>

#include "client/UrlListKey.h"

// The allow-list file under a platform folder (ending with a separator).
std::string UrlListFileIn(const std::string& platformDir);

// The record of a host name (names longer than a record are cut).
std::string EncodeUrlListRecord(const std::string& host);
// The host name of a record: up to its zero, or the whole record.
std::string DecodeUrlListRecord(const BYTE (&record)[URL_LIST_RECORD_SIZE]);

// Writes the records of the hosts as the whole file, making its folders
// when missing; false when it cannot be written.
bool WriteUrlListFile(const std::string& path, const std::vector<std::string>& hosts);
