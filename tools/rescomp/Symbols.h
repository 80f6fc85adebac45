#pragma once
// The names the resource list may use for numbers: window, dialog and control
// styles and the standard dialog ids, with the values a Windows programmer
// knows them by.

#include <cstdint>
#include <string>

namespace rescomp {

// False when the name is not known.
bool LookupSymbol(const std::string& name, int64_t& value);

}  // namespace rescomp
