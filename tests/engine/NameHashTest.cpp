#include <gtest/gtest.h>

#include "engine/NameHash.h"

namespace {

struct HashCase {
    const char* text;
    DWORD rs;
    DWORD js;
    DWORD bkdr;
};

// Values computed independently of this code base from the definitions.
const HashCase kCases[] = {
    {"abc", 822160044u, 446371745u, 96354u},
    {"", 0u, 1315423911u, 0u},
    // GBK bytes B0 A1 count as -80 and -95 for RS and JS, 176 and 161 for BKDR.
    {"\xB0\xA1", 1825028337u, 615011094u, 5617u},
    {"\xB0\xA1"
     "abc\xFF",
     1449287764u, 1754130675u, 895437390u},
    {"Hello, world", 150900570u, 42719203u, 3818678700u}, // BKDR keeps its top bit
};

TEST(NameHashTest, KnownValues) {
    for (const HashCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RSHash(c.text), c.rs);
        EXPECT_EQ(JSHash(c.text), c.js);
        EXPECT_EQ(BKDRHash(c.text), c.bkdr);
    }
}

TEST(NameHashTest, TypeKeys) {
    EXPECT_EQ(kTypeImge, 1397249876u);
    EXPECT_EQ(kTypeScript, 543995969u);
    EXPECT_EQ(kTypeSound, 522717461u);
    EXPECT_EQ(kTypeQuad, 1833991565u);
    EXPECT_EQ(kTypeUnkown, 1766688376u);
    EXPECT_EQ(kTypePps, 1612805297u);
}

// Two key strings under one RSHash: the resource manager must then store the
// second under its JSHash. The other two hashes tell them apart.
TEST(NameHashTest, CollisionPairForTheResourceManager) {
    const char* first = "tile39267.imge";
    const char* second = "tile117260.imge";
    EXPECT_EQ(RSHash(first), 31409895u);
    EXPECT_EQ(RSHash(second), 31409895u);
    EXPECT_EQ(JSHash(first), 387319543u);
    EXPECT_EQ(JSHash(second), 1198251474u);
    EXPECT_NE(BKDRHash(first), BKDRHash(second));
}

} // namespace
