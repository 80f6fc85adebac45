#pragma once
// The fields of a request's payload as they go into a log line
// ("user=10001 room=1 table=3 chair=0 text=\"...\""), by request code; codes
// without a layout of their own show their first words.

#include <string>

#include "platform/base/Types.h"

std::string DescribeRequestFields(DWORD code, const std::string& data);
