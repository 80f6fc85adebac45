/*
 * Tests three machine-facing calls: the adapter list that GetAdaptersInfo serves, either injected
 * with SetAdaptersForTests or read from the system; the wired-Ethernet scan of a folder tree
 * shaped like the system's device folders; and UuidCreate's random UUIDs. The Adapters fixture
 * clears any injected list after each test, so later tests see the system list again. The
 * wired-Ethernet test builds its tree in a TempFolder and passes that root in, so no real device
 * folder is read.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

// Fixture for tests that may inject an adapter list; the injected vector is only pointed to, so it
// must outlive every call made while it is installed.
class Adapters : public testing::Test {
protected:
    // Clearing the injection here means a failing assertion cannot leave a pointer to a destroyed
    // local vector in place for the next test.
    void TearDown() override { platform::SetAdaptersForTests(nullptr); }
};

// Exercises the two-call pattern: ask for the size, then call again with a buffer of that size.
TEST_F(Adapters, ListFollowsTheBufferSizeProtocol) {
    const std::vector<platform::Adapter> adapters = {
        {MIB_IF_TYPE_ETHERNET, {0x00, 0x16, 0x3e, 0x01, 0x02, 0x03}, "eth0"},
        {MIB_IF_TYPE_OTHER, {0xaa, 0xbb}, "tun0"},
        {MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "long0"}, // cut to 8 bytes
    };
    platform::SetAdaptersForTests(&adapters);

    ULONG size = 0;
    // A null buffer with a size of 0 is refused with ERROR_BUFFER_OVERFLOW, and the size needed is
    // written back.
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    // One IP_ADAPTER_INFO per adapter, with no extra space: three adapters need exactly three
    // structures.
    EXPECT_EQ(size, 3 * sizeof(IP_ADAPTER_INFO));
    std::vector<IP_ADAPTER_INFO> buffer(3);
    // A real buffer whose claimed size fits only one entry is also refused, and the claimed size
    // is raised to the full amount.
    ULONG small = sizeof(IP_ADAPTER_INFO);
    EXPECT_EQ(GetAdaptersInfo(buffer.data(), &small), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(small, size);
    // Without a size pointer there is no way to report the needed size, so the call fails with
    // ERROR_INVALID_PARAMETER instead.
    EXPECT_EQ(GetAdaptersInfo(buffer.data(), nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Fails the test at once here, because the checks below read entries that are only filled on
    // success.
    ASSERT_EQ(GetAdaptersInfo(buffer.data(), &size), static_cast<DWORD>(ERROR_SUCCESS));
    // The chain stays inside the caller's buffer.
    EXPECT_EQ(buffer[0].Next, &buffer[1]);
    EXPECT_EQ(buffer[1].Next, &buffer[2]);
    EXPECT_EQ(buffer[2].Next, nullptr);
    EXPECT_EQ(buffer[0].Type, static_cast<UINT>(MIB_IF_TYPE_ETHERNET));
    // AddressLength follows each adapter's own address size: 6 bytes here, 2 for tun0.
    EXPECT_EQ(buffer[0].AddressLength, 6u);
    EXPECT_EQ(std::vector<BYTE>(buffer[0].Address, buffer[0].Address + 6), adapters[0].address);
    EXPECT_STREQ(buffer[0].AdapterName, "eth0");
    EXPECT_EQ(buffer[1].Type, static_cast<UINT>(MIB_IF_TYPE_OTHER));
    EXPECT_EQ(buffer[1].AddressLength, 2u);
    // The 10-byte address is cut to MAX_ADAPTER_ADDRESS_LENGTH. Address[7] holds 8, the eighth of
    // the bytes 1 to 10, so the first bytes are the ones kept.
    EXPECT_EQ(buffer[2].AddressLength, static_cast<UINT>(MAX_ADAPTER_ADDRESS_LENGTH));
    EXPECT_EQ(buffer[2].Address[7], 8);

    // An empty list is a separate case: the size query answers ERROR_NO_DATA, not
    // ERROR_BUFFER_OVERFLOW.
    const std::vector<platform::Adapter> none;
    platform::SetAdaptersForTests(&none);
    size = 0;
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_NO_DATA));
}

// Nothing is injected here, so ListAdapters reads the host's real adapters; the loop checks only
// rules that any host must meet, and passes on a host with no adapters.
TEST_F(Adapters, SystemListLeavesLoopbackOut) {
    for (const platform::Adapter& adapter : platform::ListAdapters()) {
        SCOPED_TRACE(adapter.name);
        EXPECT_NE(adapter.type, static_cast<UINT>(MIB_IF_TYPE_LOOPBACK));
        EXPECT_NE(adapter.name, "lo");
        // No address may be longer than the 8 bytes an IP_ADAPTER_INFO entry holds.
        EXPECT_LE(adapter.address.size(), 8u);
        if (adapter.type == MIB_IF_TYPE_ETHERNET) {
            EXPECT_EQ(adapter.address.size(), 6u);
        }
    }
}

// A folder of the system's form with one device: its hardware type, its
// address and which of the marks of a real or virtual device it has.
struct FakeDevice {
    // Folder name, which becomes the adapter name.
    const char* name;
    // Text written to the type file; "1" is what the kept entries carry, and ib0's "32" is marked
    // as not Ethernet.
    const char* type;
    // Text written to the address file, colon-separated hex; the test also uses an all-zero
    // address and one that does not parse.
    const char* address;
    // When true, a device/uevent file is written, which marks the interface as backed by a device.
    bool onBus;
    const char* extraFolder; // "wireless", "bridge", ... or null
};

// Of the fourteen folders, only eth1, enp3s0 and eth0 are expected to pass: each has type 1, a
// readable non-zero address and a device folder, with no extra folder and no name marked virtual.
// They come back sorted by name, so "enp3s0" comes before "eth0" and "eth0" before "eth1".
TEST(WiredEthernet, OnlyPhysicalWiredCardsInNameOrder) {
    const FakeDevice devices[] = {
        {"eth1", "1", "00:16:3e:0a:0b:0c", true, nullptr},
        {"enp3s0", "1", "52:54:00:12:34:56", true, nullptr},
        {"eth0", "1", "00:16:3e:01:02:03", true, nullptr},
        {"ifb0", "1", "aa:bb:cc:dd:ee:01", false, nullptr},        // no device
        {"ifb1", "1", "aa:bb:cc:dd:ee:02", true, nullptr},         // virtual by name
        {"veth12ab", "1", "aa:bb:cc:dd:ee:03", true, nullptr},
        {"docker0", "1", "aa:bb:cc:dd:ee:04", false, "bridge"},
        {"lan0", "1", "aa:bb:cc:dd:ee:05", true, "bridge"},
        {"radio0", "1", "aa:bb:cc:dd:ee:06", true, "wireless"},
        {"radio1", "1", "aa:bb:cc:dd:ee:07", true, "phy80211"},
        {"lo", "772", "00:00:00:00:00:00", false, nullptr},
        {"ib0", "32", "aa:bb:cc:dd:ee:08", true, nullptr},         // not Ethernet
        {"eth2", "1", "00:00:00:00:00:00", true, nullptr},         // no address
        {"eth3", "1", "garbage", true, nullptr},
    };
    // Each device becomes a subfolder of this temporary root, holding type, address and optional
    // marker files, all ending in a newline.
    TempFolder sys;
    for (const FakeDevice& device : devices) {
        const std::string name = device.name;
        sys.Write(name + "/type", std::string(device.type) + "\n");
        sys.Write(name + "/address", std::string(device.address) + "\n");
        if (device.onBus)
            sys.Write(name + "/device/uevent", "");
        if (device.extraFolder)
            sys.Write(name + "/" + device.extraFolder + "/uevent", "");
    }

    // The scan is handed the temporary root, not the system's folder.
    const std::vector<platform::Adapter> adapters = platform::WiredEthernetAdapters(sys.Path());
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "enp3s0");
    EXPECT_EQ(adapters[1].name, "eth0");
    EXPECT_EQ(adapters[2].name, "eth1");
    EXPECT_EQ(adapters[1].address, (std::vector<BYTE>{0x00, 0x16, 0x3e, 0x01, 0x02, 0x03}));
    for (const platform::Adapter& adapter : adapters)
        EXPECT_EQ(adapter.type, static_cast<UINT>(MIB_IF_TYPE_ETHERNET));

    // A root that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(platform::WiredEthernetAdapters(sys / "missing").empty());
}

// Creates 32 UUIDs and checks the version and variant bits of each, then that no two share the
// bytes collected from them.
TEST(Uuid, RandomUuidsInWindowsLayout) {
    std::set<std::vector<BYTE>> seen;
    for (int i = 0; i < 32; ++i) {
        UUID uuid;
        ASSERT_EQ(UuidCreate(&uuid), RPC_S_OK);
        // Version 4 sits in the top bits of Data3 and the variant in Data4[0]
        // only when Data1..Data3 hold the bytes as integers, as Windows does.
        EXPECT_EQ(uuid.Data3 >> 12, 4);
        // The top two bits of Data4[0] must be binary 10, the RFC 4122 variant.
        EXPECT_EQ(uuid.Data4[0] & 0xC0, 0x80);
        std::vector<BYTE> bytes = {static_cast<BYTE>(uuid.Data1), static_cast<BYTE>(uuid.Data1 >> 24),
                                   static_cast<BYTE>(uuid.Data2), static_cast<BYTE>(uuid.Data3)};
        bytes.insert(bytes.end(), uuid.Data4, uuid.Data4 + 8);
        seen.insert(bytes);
    }
    // A repeated UUID would collapse into an existing set entry and leave the count under 32.
    EXPECT_EQ(seen.size(), 32u);
    // A null output pointer is refused with RPC_S_INVALID_ARG.
    EXPECT_EQ(UuidCreate(nullptr), RPC_S_INVALID_ARG);
}

} // namespace
