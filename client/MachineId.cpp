#include "client/MachineId.h"

#include "client/GamePaths.h"
#include "client/GameUtil.h"
#include "net/VxlUtil.h"

namespace {

// Room for the hardware addresses of the adapters, all of it encoded.
constexpr size_t ADAPTER_BYTES = 128;

// The adapters' addresses as hex text, or false when there is no adapter.
bool IdFromAdapters(char* out) {
    BYTE addresses[ADAPTER_BYTES] = {};
    if (GetAdapterAddresses(addresses, sizeof addresses) <= 0)
        return false;
    char hex[2 * ADAPTER_BYTES + 1] = {};
    AppendHexString(addresses, sizeof addresses, hex, sizeof hex);
    CopyText(out, hex, MACHINE_ID_SIZE);
    return true;
}

} // namespace

void GetMachineId(char* out) {
    if (!out)
        return;
    out[0] = '\0';
    const std::string settings = GetPlatformSettingsPath();
    if (!IdFromAdapters(out))
        GetPrivateProfileString("SYSTEM", "UniqueID", "", out, MACHINE_ID_SIZE, settings.c_str());
    TrimSpaces(out);
    if (out[0] != '\0')
        return;
    char id[RANDOM_HEX_ID_SIZE] = {};
    if (!FillRandomHexId(id))
        return; // no random source: the identifier stays empty, nothing is written
    CopyText(out, id, MACHINE_ID_SIZE);
    WritePrivateProfileString("SYSTEM", "UniqueID", out, settings.c_str());
}
