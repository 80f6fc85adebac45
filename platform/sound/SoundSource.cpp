#include "platform/sound/SoundSource.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/base/Path.h"
#include "platform/res/Resources.h"

namespace platform::sound {
namespace {

// No sound the client plays comes near this; a larger RIFF size is taken
// for a damaged header rather than read.
constexpr size_t kLargestMemorySound = size_t{256} << 20;

// The bytes left from p to the end of the program resource it lies in, or
// 0 when it lies in none.
size_t BytesLeftInResource(const unsigned char* p) {
    for (const res::BinaryResource& resource : res::CurrentResourceTable().binaries) {
        const unsigned char* begin = resource.data;
        if (begin && p >= begin && p < begin + resource.size) return static_cast<size_t>(begin + resource.size - p);
    }
    return 0;
}

} // namespace

bool ReadSoundFile(std::string_view path, Bytes* bytes) {
    if (path.empty()) return false;
    std::ifstream file(ToDiskPath(path), std::ios::binary);
    if (!file) return false;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool ReadRiffMemory(const void* data, Bytes* bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t size = RiffFileSize(p);
    if (size == 0 || size > kLargestMemorySound) return false;
    if (const size_t left = BytesLeftInResource(p); left != 0 && left < size) size = left;
    bytes->assign(p, p + size);
    return true;
}

bool ReadSoundResource(LPCSTR name, Bytes* bytes) {
    HRSRC found = FindResource(nullptr, name, "sound");
    if (!found) return false;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);
    if (!data || size == 0) return false;
    bytes->assign(data, data + size);
    return true;
}

SoundId LoadSound(SoundBackend& backend, Bytes bytes, SoundUse use, const std::string& name) {
    const std::optional<SoundInfo> info = ProbeSound(bytes.data(), bytes.size());
    if (!info) {
        std::fprintf(stderr, "sound: not a WAV, MP3 or Ogg Vorbis sound: %s\n", name.c_str());
        return 0;
    }
    return backend.Load(std::move(bytes), *info, use, name);
}

std::string DescribeName(LPCSTR name) {
    if (!name) return "(null)";
    if (IS_INTRESOURCE(name)) {
        std::string text = "#";
        text += std::to_string(reinterpret_cast<ULONG_PTR>(name));
        return text;
    }
    return name;
}

} // namespace platform::sound
