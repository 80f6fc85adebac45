#pragma once
// What the client learns of the machine: the hardware addresses of its network
// adapters and random ids from the system's UUID generator.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

struct UUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};
typedef UUID GUID;
typedef long RPC_STATUS;
#define RPC_S_OK 0
#define RPC_S_INVALID_ARG 87
#define RPC_S_UUID_LOCAL_ONLY 1824
#define RPC_S_UUID_NO_ADDRESS 1739

RPC_STATUS UuidCreate(UUID* uuid);

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define MIB_IF_TYPE_OTHER 1
#define MIB_IF_TYPE_ETHERNET 6
#define MIB_IF_TYPE_LOOPBACK 24
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_NO_DATA 232L

struct IP_ADAPTER_INFO {
    IP_ADAPTER_INFO* Next = nullptr;
    DWORD ComboIndex = 0;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4] = {};
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4] = {};
    UINT AddressLength = 0;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH] = {};
    DWORD Index = 0;
    UINT Type = 0;
};
typedef IP_ADAPTER_INFO* PIP_ADAPTER_INFO;

// Lists the adapters into a caller's buffer of *size bytes, as a chain of
// records. Too small a buffer answers ERROR_BUFFER_OVERFLOW with the size
// needed; no adapter answers ERROR_NO_DATA.
DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, ULONG* size);

namespace platform {

struct Adapter {
    UINT type = MIB_IF_TYPE_OTHER;
    std::vector<BYTE> address;
    std::string name;
};
// The machine's wired Ethernet cards (from the system), sorted by name, or
// the list a test installed.
std::vector<Adapter> ListAdapters();
void SetAdaptersForTests(const std::vector<Adapter>* adapters); // null restores the system's
// The wired Ethernet cards described in a folder of the system's form
// (/sys/class/net): devices on a bus, of hardware type 1, neither wireless
// nor bridges nor of a virtual kind by name, with an address; sorted by name.
std::vector<Adapter> WiredEthernetAdapters(std::string_view sysNetFolder);

} // namespace platform
