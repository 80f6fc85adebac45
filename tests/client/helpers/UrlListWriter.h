#pragma once
// Writes allow-list files for the web controls' tests with the client's own
// writer (client/UrlListFile.h), and with a torn record after the whole ones
// when asked.

#include <fstream>
#include <string>
#include <vector>

#include "client/UrlListFile.h"

namespace clienttest {

using ::EncodeUrlListRecord;

// The records of the hosts, then the extra bytes as they stand (a torn record).
inline void WriteUrlListFile(const std::string& diskPath, const std::vector<std::string>& hosts,
                             const std::string& tail = {}) {
    ::WriteUrlListFile(diskPath, hosts);
    std::ofstream(diskPath, std::ios::binary | std::ios::app) << tail;
}

} // namespace clienttest
