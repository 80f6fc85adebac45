/*
 * Tests the registry layer: opening machine keys by case-insensitive name, the type, size and data
 * answers of RegQueryValueEx, closing handles, and the hooks that add test values or reset them.
 * The key for the product options answers ProductType as the string "WinNT". TearDown calls
 * ResetRegistryForTests, so values set in one test never reach the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win.h"

namespace {

class Registry : public ::testing::Test {
protected:
    void TearDown() override { platform::ResetRegistryForTests(); }
};

TEST_F(Registry, TheLayerIsAnNtWorkstation) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "system\\CURRENTCONTROLSET\\control\\productoptions", 0, KEY_READ,
                           &key),
              ERROR_SUCCESS)
        << "names match without regard to case";
    DWORD type = 0;
    DWORD size = 0;
    // With no data buffer, only the type and the size are answered: 6 = "WinNT" (5) + terminator.
    ASSERT_EQ(RegQueryValueEx(key, "producttype", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 6u) << "with the terminator";

    char small[4] = "xyz";
    size = sizeof small;
    // A 4-byte buffer is too small: ERROR_MORE_DATA, the size becomes the 6 needed, and the buffer
    // is not written.
    EXPECT_EQ(RegQueryValueEx(key, "ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(small, "xyz") << "nothing written";

    char text[16] = {};
    size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "WinNT");
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is invalid afterwards, for a second close and for queries alike.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(key, "ProductType", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, UnknownKeysAndTestValues) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the output handle null.
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)),
                           "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "only the machine's keys";

    platform::SetRegistryValueForTests("SOFTWARE\\Test", "Name", "值");
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\test", 0, KEY_READ, &key), ERROR_SUCCESS);
    char text[16] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "NAME", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "值");
    RegCloseKey(key);

    platform::ResetRegistryForTests();
    // After the reset, the value added for the test is gone and its key no longer opens.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

} // namespace
