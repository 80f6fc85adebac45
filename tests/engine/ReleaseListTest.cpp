/*
 * Checks that a release list calls each entry's function with its argument exactly once, in order,
 * when it is released or destroyed. Initialising it again first releases the earlier entries.
 * Record appends the pointed-to int to g_calls, so the order of calls can be compared against a
 * list. A default entry calls nothing, and a null array or a negative count leaves the list empty.
 * The file also checks that each listed image extension is found again from its RSHash, while
 * unknown hashes are not found.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ExtensionTable.h"
#include "engine/NameHash.h"
#include "engine/ReleaseList.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using kind_test::Scoped;

// Shared by every test in the file; the fixture's SetUp clears it so each test sees only its own
// calls.
std::vector<int> g_calls;

void Record(void* argument) {
    g_calls.push_back(*static_cast<int*>(argument));
}

ReleaseEntry Entry(int* argument) {
    ReleaseEntry entry;
    entry.pArgument = argument;
    entry.pfnRelease = &Record;
    return entry;
}

class ReleaseListTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    int m_args[4] = {1, 2, 3, 4};
};

TEST_F(ReleaseListTest, CallsEveryFunctionOnceInOrderWhenReleased) {
    {
        Scoped<ReleaseList> list;
        ReleaseEntry entries[] = {Entry(&m_args[0]), Entry(&m_args[1]), Entry(&m_args[2])};
        ReleaseList::InitData(list.get(), entries, 3, 0);
        const EntityKindHeader* header = list.entity.GetKindHeader();
        EXPECT_EQ(header->dwKind, static_cast<DWORD>(ENTITY_RELEASELIST));
        EXPECT_EQ(header->dwRecordSize, kReleaseListRecordSize);
        EXPECT_EQ(ReleaseList::GetData(list.get())->entries.size(), 3u);
        EXPECT_TRUE(g_calls.empty());
    }
    // The calls come only when the Scoped list leaves the block, not when InitData runs.
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(ReleaseListTest, InitialisingTwiceReleasesTheEarlierList) {
    Scoped<ReleaseList> list;
    ReleaseEntry first[] = {Entry(&m_args[0]), Entry(&m_args[1])};
    ReleaseList::InitData(list.get(), first, 2, 0);
    // A last argument of 1 hands this new[] array to the list. The stack arrays above pass 0 and
    // stay with the caller.
    auto* second = new ReleaseEntry[2]{Entry(&m_args[2]), Entry(&m_args[3])};
    ReleaseList::InitData(list.get(), second, 2, 1); // the list deletes the array
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
    list.entity.Release();
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 3, 4}));
    // A second Release finds nothing left to call.
    list.entity.Release(); // nothing is called twice
    EXPECT_EQ(g_calls.size(), 4u);
}

TEST_F(ReleaseListTest, EmptyAndNullEntries) {
    Scoped<ReleaseList> list;
    ReleaseList::InitData(list.get(), nullptr, 5, 0);
    EXPECT_TRUE(ReleaseList::GetData(list.get())->entries.empty());
    ReleaseEntry entries[] = {ReleaseEntry{}, Entry(&m_args[0])};
    // A count of -1 gives an empty list even with a valid array.
    ReleaseList::InitData(list.get(), entries, -1, 0);
    EXPECT_TRUE(ReleaseList::GetData(list.get())->entries.empty());
    ReleaseList::InitData(list.get(), entries, 2, 0);
    list.entity.Release();
    EXPECT_EQ(g_calls, std::vector<int>{1});
}

TEST(ExtensionTableTest, FindsExtensionsByHash) {
    for (const char* ext :
         {".pps", ".bmp", ".png", ".gif", ".jpg", ".ico", ".tga", ".tif", ".mng", ".pcx", ".wbmp", ".wmf"})
        EXPECT_STREQ(GetExtensionByHash(RSHash(ext)), ext);
    // Only ".jpg" is in the table, so the longer spelling is not found.
    EXPECT_STREQ(GetExtensionByHash(RSHash(".jpeg")), "");
    EXPECT_STREQ(GetExtensionByHash(0), "");
}

} // namespace
