#pragma once
// Runs other programs side by side: the generator's speech and encoding work
// is one short process per file, so a few at once keep the build fast.

#include <string>
#include <vector>

namespace voicegen {

// A program and its arguments; the program is looked up on PATH unless it
// holds a '/'.
using Command = std::vector<std::string>;

// Runs every command, at most `workers` at a time, each with its standard
// output discarded. Stops starting new ones after the first that cannot start
// or does not exit with 0, waits for those still running and returns false
// with what went wrong; true when all succeeded.
bool RunCommands(const std::vector<Command>& commands, int workers, std::string* error);

} // namespace voicegen
