#include "platform/base/Machine.h"

#include <algorithm>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <mutex>
#include <net/if_arp.h>
#include <new>
#include <optional>
#include <sys/socket.h>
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

// The link-layer entries of the interfaces: one per interface, with its
// hardware type and address. Loopback is left out, as Windows leaves it out of
// its adapter list.
std::vector<Adapter> SystemAdapters() {
    std::vector<Adapter> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return adapters;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        sockaddr_ll link;
        std::memcpy(&link, entry->ifa_addr, sizeof link);
        if (link.sll_hatype == ARPHRD_LOOPBACK)
            continue;
        Adapter adapter;
        adapter.type = link.sll_hatype == ARPHRD_ETHER ? MIB_IF_TYPE_ETHERNET : MIB_IF_TYPE_OTHER;
        size_t length = std::min<size_t>(link.sll_halen, sizeof link.sll_addr);
        adapter.address.assign(link.sll_addr, link.sll_addr + length);
        adapter.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        adapters.push_back(std::move(adapter));
    }
    freeifaddrs(list);
    return adapters;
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
