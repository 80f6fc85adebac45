#pragma once
// Where the layer's sounds come from, for PlaySound, the MCI devices and the
// samples alike: files through the layer's path mapping, memory that holds a
// whole RIFF file, and the program's "sound" resources.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"
#include "platform/sound/SoundBackend.h"

namespace platform::sound {

using Bytes = std::vector<unsigned char>;

// The whole file at a client path; false when it cannot be read.
bool ReadSoundFile(std::string_view path, Bytes* bytes);

// The RIFF file that starts at data, as far as its header says, but never
// past the end of a program resource that the bytes lie in; false when data
// does not start with a RIFF header.
bool ReadRiffMemory(const void* data, Bytes* bytes);

// The program's resource of type "sound" by name or MAKEINTRESOURCE id.
bool ReadSoundResource(LPCSTR name, Bytes* bytes);

// Probes the bytes and loads them into the backend; 0 (and a log line) when
// they are no sound the backend can play.
SoundId LoadSound(SoundBackend& backend, Bytes bytes, SoundUse use, const std::string& name);

// A name for the record: "#29010" for a MAKEINTRESOURCE id, else the text.
std::string DescribeName(LPCSTR name);

} // namespace platform::sound
