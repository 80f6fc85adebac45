/*
 * Runs mciSendString on the current sound backend. Each call takes the output's lock, logs the
 * command through NoteCall, parses it against the names of the open devices and runs its verb. The
 * open devices live in one global table noted with the backend's generation; once the backend is
 * replaced, the table is emptied, so the old device names and ids no longer match. Open loads the
 * file as music, play starts a voice, seek stops it, status asks the backend, and close unloads
 * the sound.
 */
#include "platform/sound/Mci.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Gbk.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/MciCommand.h"
#include "platform/sound/SoundSource.h"

namespace platform::sound {
namespace {

struct MciDevice {
    std::string name;
    DWORD id = 0;
    SoundId sound = 0;
    VoiceId voice = 0;     // the last playback
    bool atStart = true;   // opened or sought back: the next "play" starts it
};

// The open devices, under the output's lock; ids of the backend whose
// generation is noted.
struct MciDevices {
    uint64_t generation = 0;
    std::vector<MciDevice> open;
    // Ids count up from 1 and are not reused while the table lives; a generation change starts
    // them at 1 again.
    DWORD nextId = 1;
};
MciDevices g_devices;

// A table noted at generation 3 that meets an output at 4, after StopAudio say, comes back empty
// with nextId 1. Nothing is unloaded, because Install has already destroyed the old backend.
MciDevices& CurrentDevices(AudioOutput& output) {
    if (g_devices.generation != output.Generation()) {
        g_devices = MciDevices();
        g_devices.generation = output.Generation();
    }
    return g_devices;
}

std::vector<std::string> DeviceNames(const MciDevices& devices) {
    std::vector<std::string> names;
    for (const MciDevice& device : devices.open) names.push_back(device.name);
    return names;
}

MciDevice* FindDevice(MciDevices& devices, const std::string& name) {
    for (MciDevice& device : devices.open) {
        // Letter case is ignored, as in the parser's prefix match, so "play C:\A.MP3" finds a
        // device opened as "c:\a.mp3".
        if (GbkEqualsNoCase(device.name, name)) return &device;
    }
    return nullptr;
}

MCIERROR Open(MciDevices& devices, SoundBackend& backend, const MciCommand& command, std::string* answer) {
    // The parser gives open the whole unquoted remainder as its path, so rest is non-empty only
    // when text follows a quoted path.
    if (!command.rest.empty()) return MCIERR_UNRECOGNIZED_KEYWORD;
    if (FindDevice(devices, command.device)) return MCIERR_DEVICE_OPEN;
    Bytes bytes;
    if (!ReadSoundFile(command.device, &bytes)) return MCIERR_FILE_NOT_FOUND;
    const SoundId sound = LoadSound(backend, std::move(bytes), SoundUse::Music, command.device);
    if (!sound) return MCIERR_INVALID_FILE;
    const DWORD id = devices.nextId++;
    devices.open.push_back(MciDevice{command.device, id, sound});
    *answer = std::to_string(id);
    return 0;
}

MCIERROR Play(MciDevice& device, SoundBackend& backend, const MciCommand& command) {
    if (!command.rest.empty()) return MCIERR_UNRECOGNIZED_KEYWORD;
    // While a voice from an earlier play exists, whether it is still playing or has finished, a
    // play starts nothing; only a seek to start sets atStart again.
    if (device.atStart) {
        device.voice = backend.Play(device.sound, 100);
        device.atStart = false;
    }
    return 0;
}

MCIERROR Seek(MciDevice& device, SoundBackend& backend, const MciCommand& command) {
    if (command.rest != "to start") return MCIERR_UNRECOGNIZED_KEYWORD;
    backend.Stop(device.voice);
    device.atStart = true;
    return 0;
}

MCIERROR Status(MciDevice& device, SoundBackend& backend, const MciCommand& command, std::string* answer) {
    if (command.rest != "mode") return MCIERR_UNRECOGNIZED_KEYWORD;
    *answer = backend.IsPlaying(device.voice) ? "playing" : "stopped";
    return 0;
}

MCIERROR Close(MciDevices& devices, MciDevice& device, SoundBackend& backend, const MciCommand& command) {
    if (!command.rest.empty()) return MCIERR_UNRECOGNIZED_KEYWORD;
    backend.Unload(device.sound);
    // The device is erased by id, because the reference points into the vector being changed.
    std::erase_if(devices.open, [&](const MciDevice& d) { return d.id == device.id; });
    return 0;
}

MCIERROR Execute(MciDevices& devices, SoundBackend& backend, const MciCommand& command, std::string* answer) {
    // open is handled before the lookup because its device is not in the table yet; every other
    // verb needs an open device.
    if (command.verb == "open") return Open(devices, backend, command, answer);
    const bool known = command.verb == "play" || command.verb == "seek" || command.verb == "status" ||
                       command.verb == "close";
    if (!known) return MCIERR_UNRECOGNIZED_COMMAND;
    MciDevice* device = FindDevice(devices, command.device);
    if (!device) return MCIERR_INVALID_DEVICE_NAME;
    if (command.verb == "play") return Play(*device, backend, command);
    if (command.verb == "seek") return Seek(*device, backend, command);
    if (command.verb == "status") return Status(*device, backend, command, answer);
    return Close(devices, *device, backend, command);
}

MCIERROR WriteAnswer(const std::string& answer, LPSTR returnString, UINT returnLength) {
    if (!returnString || returnLength == 0) return 0;
    // The answer needs room for its terminator: a 3-character answer fits a buffer of 4 but
    // overflows one of 3.
    if (answer.size() >= returnLength) {
        returnString[0] = '\0';
        return MCIERR_PARAM_OVERFLOW;
    }
    std::memcpy(returnString, answer.c_str(), answer.size() + 1);
    return 0;
}

} // namespace
} // namespace platform::sound

MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnLength, HWND) {
    using namespace platform::sound;
    AudioOutput& output = AudioOutput::Instance();
    std::lock_guard<std::mutex> hold(output.Lock());
    SoundBackend& backend = output.Current();
    const std::string text = command ? command : "";
    backend.NoteCall("mciSendString(\"" + text + "\")");
    MciDevices& devices = CurrentDevices(output);

    MciCommand parsed;
    std::string answer;
    MCIERROR error = ParseMciCommand(text, DeviceNames(devices), &parsed);
    if (error == 0) error = Execute(devices, backend, parsed, &answer);
    // On an error an empty answer is written, which clears the caller's buffer; an overflow is
    // reported only when the command itself succeeded.
    const MCIERROR written = WriteAnswer(error == 0 ? answer : std::string(), returnString, returnLength);
    return error != 0 ? error : written;
}
