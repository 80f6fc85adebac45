#include "platform/base/Machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <uuid/uuid.h>

#include "platform/base/Gbk.h"

namespace platform {
namespace {

std::mutex& AdaptersLock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::vector<Adapter>>& TestAdapters() {
    static std::optional<std::vector<Adapter>> adapters;
    return adapters;
}

// The first line of a small file of the system, without its line end.
std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Names of devices that are never the machine's own network card, whatever
// the system says of them.
bool HasVirtualName(const std::string& name) {
    static const char* const prefixes[] = {"lo", "tun", "tap", "veth", "docker", "br", "virbr", "vmnet",
                                           "vboxnet", "ifb", "dummy", "bond", "wl", "ww", "zt", "vxlan"};
    for (const char* prefix : prefixes)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// "00:16:3e:01:02:03" as six bytes; empty for any other form and for the
// all-zero address.
std::vector<BYTE> ParseMacAddress(const std::string& text) {
    std::vector<BYTE> address;
    unsigned values[6] = {};
    char end = 0;
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2], &values[3],
                    &values[4], &values[5], &end) != 6)
        return address;
    for (unsigned value : values)
        address.push_back(static_cast<BYTE>(value));
    if (std::all_of(address.begin(), address.end(), [](BYTE b) { return b == 0; }))
        address.clear();
    return address;
}

} // namespace

std::vector<Adapter> WiredEthernetAdapters(std::string_view sysNetFolder) {
    std::vector<Adapter> adapters;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(sysNetFolder), error)) {
        const std::filesystem::path folder = entry.path();
        const std::string name = folder.filename().string();
        // A device of its own on a bus (virtual ones have none), of the
        // Ethernet hardware type, neither radio nor bridge.
        if (HasVirtualName(name) || !IsFolder(folder / "device") || ReadLine(folder / "type") != "1" ||
            IsFolder(folder / "wireless") || IsFolder(folder / "phy80211") || IsFolder(folder / "bridge"))
            continue;
        std::vector<BYTE> address = ParseMacAddress(ReadLine(folder / "address"));
        if (address.empty())
            continue;
        adapters.push_back(Adapter{MIB_IF_TYPE_ETHERNET, std::move(address), name});
    }
    // The system lists its devices in no fixed order.
    std::sort(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) { return a.name < b.name; });
    return adapters;
}

namespace {

// The machine's wired network cards. The identifier made from them must not
// change from one start to the next, so containers, tunnels, bridges, radios
// and other devices that come and go are left out.
std::vector<Adapter> SystemAdapters() {
    return WiredEthernetAdapters("/sys/class/net");
}

} // namespace

std::vector<Adapter> ListAdapters() {
    {
        std::lock_guard lock(AdaptersLock());
        if (TestAdapters())
            return *TestAdapters();
    }
    return SystemAdapters();
}

void SetAdaptersForTests(const std::vector<Adapter>* adapters) {
    std::lock_guard lock(AdaptersLock());
    if (adapters != nullptr)
        TestAdapters() = *adapters;
    else
        TestAdapters().reset();
}

} // namespace platform

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, ULONG* size) {
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::vector<platform::Adapter> adapters = platform::ListAdapters();
    if (adapters.empty())
        return ERROR_NO_DATA;
    ULONG needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (info == nullptr || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < adapters.size(); ++i) {
        const platform::Adapter& adapter = adapters[i];
        IP_ADAPTER_INFO* record = new (&info[i]) IP_ADAPTER_INFO();
        record->Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
        record->Index = static_cast<DWORD>(i + 1);
        record->ComboIndex = record->Index;
        platform::GbkCopyTerminated(record->AdapterName, sizeof record->AdapterName, adapter.name);
        platform::GbkCopyTerminated(record->Description, sizeof record->Description, adapter.name);
        record->AddressLength = static_cast<UINT>(std::min(adapter.address.size(), sizeof record->Address));
        std::copy_n(adapter.address.begin(), record->AddressLength, record->Address);
        record->Type = adapter.type;
    }
    return ERROR_SUCCESS;
}

RPC_STATUS UuidCreate(UUID* uuid) {
    if (uuid == nullptr)
        return RPC_S_INVALID_ARG;
    uuid_t bytes;
    uuid_generate_random(bytes);
    // The generator gives the bytes in the textual (big-endian) order; Windows
    // keeps Data1..Data3 as native integers, so their bytes land swapped.
    uuid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                  static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    uuid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    uuid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    std::memcpy(uuid->Data4, bytes + 8, sizeof uuid->Data4);
    return RPC_S_OK;
}
