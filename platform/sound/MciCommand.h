#pragma once
// The MCI command strings that the client sends, taken apart: a verb, the
// device (named by the path it was opened with) and what follows it.
//
// The client builds its commands from paths that may hold blanks ("open
// C:\My Games\sound\default.mp3"): there are no 8.3 short names here, so
// GetShortPathName hands the path back as it is. The device is therefore
// read so that blanks survive:
// - a device in double quotes is the text between the quotes;
// - otherwise "open" takes the whole rest of the command as the path;
// - otherwise the device is the longest name of an open device that the
//   rest begins with (letter case ignored), followed by a blank or the end;
//   failing that, the first word.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

namespace platform::sound {

struct MciCommand {
    std::string verb;    // lower case: "open", "play", "close", "seek", "status", ...
    std::string device;  // as written (GBK)
    std::string rest;    // the words after the device, in lower case, one blank between
};

// 0, or the MCIERR_ code of a command that cannot be taken apart.
DWORD ParseMciCommand(std::string_view text, const std::vector<std::string>& openDevices, MciCommand* command);

} // namespace platform::sound
