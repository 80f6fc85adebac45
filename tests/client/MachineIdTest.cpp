/*
 * Tests GetMachineId, which takes the addresses of Ethernet adapters as lowercase hex, in adapter
 * order, and pads them with '0' to 31 characters. Without an Ethernet adapter it uses the UniqueID
 * stored in gvlt.ini, trimmed of spaces and cut to 31 characters. When nothing is stored it makes
 * 30 random hex digits and writes them back. The fixture swaps in a test adapter list through
 * SetAdaptersForTests and clears it in TearDown. Files are written under m_folders' root and read
 * through GetPlatformSettingsPath.
 */
#include "client/MachineId.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "tests/client/ClientFolders.h"

namespace {

class MachineId : public testing::Test {
protected:
    void Adapters(const std::vector<platform::Adapter>& adapters) {
        m_adapters = adapters;
        platform::SetAdaptersForTests(&m_adapters);
    }
    void TearDown() override { platform::SetAdaptersForTests(nullptr); }
    std::string Id() {
        char id[MACHINE_ID_SIZE];
        // Filling the buffer with 'x' first makes a missing terminator or an unwritten byte show
        // in the result.
        std::memset(id, 'x', sizeof id);
        GetMachineId(id);
        return id;
    }
    std::string StoredId() const {
        char id[64] = {};
        GetPrivateProfileString("SYSTEM", "UniqueID", "", id, sizeof id, GetPlatformSettingsPath().c_str());
        return id;
    }

    ClientFolders m_folders;
    std::vector<platform::Adapter> m_adapters;
};

TEST_F(MachineId, FromTheAdaptersAndNeverWritten) {
    Adapters({{MIB_IF_TYPE_ETHERNET, {0x00, 0x16, 0x3e, 0x01, 0x02, 0xab}, "eth0"}});
    // Six address bytes give 12 hex digits, and 19 zeros pad them to 31.
    EXPECT_EQ(Id(), "00163e0102ab" + std::string(19, '0'));
    Adapters({{MIB_IF_TYPE_ETHERNET, {0x00, 0x16, 0x3e, 0x01, 0x02, 0xab}, "eth0"},
              {MIB_IF_TYPE_ETHERNET, {0x52, 0x54, 0x00, 0x12, 0x34, 0x56}, "eth1"}});
    EXPECT_EQ(Id(), "00163e0102ab525400123456" + std::string(7, '0'));
    // Deriving the ID from adapters writes no settings file.
    EXPECT_FALSE(m_folders.Root().Exists("system/gvlt.ini"));
    // A stored identifier does not count while there is an adapter.
    WritePrivateProfileString("SYSTEM", "UniqueID", "stored", GetPlatformSettingsPath().c_str());
    EXPECT_EQ(Id(), "00163e0102ab525400123456" + std::string(7, '0'));
    EXPECT_EQ(StoredId(), "stored");
}

TEST_F(MachineId, WithoutAdaptersTheStoredIdTrimmed) {
    // An adapter of another type is skipped even though it has an address.
    Adapters({{MIB_IF_TYPE_OTHER, {0xaa, 0xbb, 0xcc, 0xdd}, "tun0"}}); // no Ethernet adapter
    m_folders.Root().Write("system/gvlt.ini", "[SYSTEM]\r\nUniqueID=  0123abcd  \r\n");
    EXPECT_EQ(Id(), "0123abcd");
    EXPECT_EQ(StoredId(), "0123abcd");
}

TEST_F(MachineId, WithNothingStoredARandomIdIsWrittenBack) {
    Adapters({});
    // A value of only spaces counts as nothing stored.
    m_folders.Root().Write("system/gvlt.ini", "[SYSTEM]\r\nUniqueID=   \r\nExePath=hall.exe\r\n");
    const std::string id = Id();
    ASSERT_EQ(id.size(), 30u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(StoredId(), id);
    EXPECT_EQ(GetHallExePath(), "hall.exe"); // the rest of the file is kept
    EXPECT_EQ(Id(), id);                    // and the next start finds it
}

TEST_F(MachineId, ALongStoredIdIsCutTo31Characters) {
    Adapters({});
    m_folders.Root().Write("system/gvlt.ini", "[SYSTEM]\r\nUniqueID=" + std::string(40, 'f') + "\r\n");
    EXPECT_EQ(Id(), std::string(31, 'f'));
}

} // namespace
