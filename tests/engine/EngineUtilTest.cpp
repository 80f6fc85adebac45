/*
 * Tests the engine's file and string helpers, the array grower and the block pool, with
 * ProgramFolderFixture supplying a program folder and the engine log through Folder() and Log().
 * The path and file cases rely on GetModuleFolder answering that folder. The string cases feed in
 * GBK text to show that a second byte is never taken as an ASCII capital or a path separator. The
 * BlockPool case checks the per-pool byte counters and the process-wide one, which must return to
 * their starting value once every block is released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/BlockPool.h"
#include "engine/EngineUtil.h"
#include "tests/engine/TestSupport.h"

namespace {

using EngineUtilTest = ProgramFolderFixture;

TEST_F(EngineUtilTest, ProgramFolderAndPaths) {
    EXPECT_EQ(std::string(GetModuleFolder()), Folder());
    const char* path = GetModuleFilePath("a.ini");
    EXPECT_EQ(std::string(path), Folder() + "a.ini");
    // The path buffer is shared: the next call overwrites it.
    GetModuleFilePath("b.ini");
    EXPECT_EQ(std::string(path), Folder() + "b.ini");

    // Writes Present.txt so that the existence check has a real file; absent.txt is never written.
    std::ofstream(Folder() + "Present.txt") << "x";
    EXPECT_TRUE(FileExistsInProgramFolder("Present.txt"));
    EXPECT_FALSE(FileExistsInProgramFolder("absent.txt"));
}

TEST_F(EngineUtilTest, ReadWholeFile) {
    std::filesystem::create_directory(Folder() + "sub");
    // The file's third byte is a NUL, so its contents are checked as four raw bytes rather than as
    // a C string.
    std::ofstream(Folder() + "sub/data.bin", std::ios::binary) << std::string("ab\0c", 4);

    std::string path = Folder() + "sub/data.bin";
    // size starts at 99 so the test can see ReadWholeFile overwrite it: 4 on success and 0 for a
    // missing file.
    DWORD size = 99;
    std::unique_ptr<BYTE[]> data = ReadWholeFile(path.data(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(memcmp(data.get(), "ab\0c\0", 5), 0); // a NUL follows the data
    // The caller's path now uses backslashes, and still names the file.
    EXPECT_EQ(path.find('/'), std::string::npos);

    std::string missing = Folder() + "none.bin";
    // A missing file answers null, sets size to 0 and writes a failure line to the engine log.
    EXPECT_EQ(ReadWholeFile(missing.data(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(Log().find("打开失败!"), std::string::npos);

    char empty[] = "";
    EXPECT_EQ(ReadWholeFile(empty, &size), nullptr);
}

TEST(EngineStringTest, LowerAscii) {
    // The second byte of a GBK character may be the code of a capital ('A').
    char text[] = "ABC\x81"
                  "AdE\xB0\xA1Z";
    // \x81 starts a two-byte character, so the A after it is kept. d and E are then read as ASCII
    // (E becomes e), \xB0\xA1 is skipped whole, and Z becomes z.
    LowerAscii(text);
    EXPECT_STREQ(text, "abc\x81"
                       "Ade\xB0\xA1z");
    char cut[] = "A\x81"; // a first byte at the very end ends the walk
    LowerAscii(cut);
    EXPECT_STREQ(cut, "a\x81");
}

TEST(EngineStringTest, ExtensionAndTitle) {
    struct Case {
        const char* path;
        const char* ext;
        const char* title;
    } cases[] = {
        {"C:\\Game\\Pic\\Tile.PPS", ".pps", "Tile"},
        {"pic/a.b.PNG", ".png", "a.b"},
        {"noext", "", "noext"},
        {"dir.d\\file", "", "file"},
        // 0x5C ('\') as the second byte of a GBK character is not a separator.
        {"\xB0\x5C"
         "A.Gif",
         ".gif",
         "\xB0\x5C"
         "A"},
    };
    // Extensions come back lowercased with their dot, or empty when the last component has none;
    // the dot in dir.d is ignored. The title drops the folders and the extension, and with two
    // dots only the last one starts the extension.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileExtLower(c.path), c.ext);
        EXPECT_EQ(GetFileTitle(c.path), c.title);
    }
}

TEST(EngineStringTest, ParseInt) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"42", 42},
                 {"  -17x", -17},
                 {"+8", 8},
                 {"", 0},
                 {"abc", 0},
                 {"2147483647", 2147483647},
                 {"99999999999", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"-99999999999", -2147483647 - 1}};
    // ParseInt skips leading spaces, takes one sign and stops at the first non-digit. Out-of-range
    // values clamp to INT_MAX or INT_MIN, and text without digits gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
}

TEST(EngineStringTest, QuotedTextAndCommaLists) {
    // The answer is the text between the first and the last quote, so inner quotes stay; with a
    // single quote the whole input comes back.
    EXPECT_EQ(GetQuotedText("face=\"宋体\" size"), "宋体");
    EXPECT_EQ(GetQuotedText("a\"b\"c\"d"), "b\"c");
    EXPECT_EQ(GetQuotedText("one\"quote"), "one\"quote");

    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},    {"a", {"a"}}, {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}},
        {",", {""}},
    };
    for (const Case& c : cases) {
        // The stale entry shows that the vector is replaced rather than appended to. A trailing
        // comma adds no empty piece, yet a lone comma yields one empty piece and empty text yields
        // none.
        std::vector<std::string> pieces{"stale"};
        EXPECT_EQ(SplitByComma(c.text, &pieces), static_cast<int>(c.pieces.size())) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(EngineArrayTest, GrowArray) {
    DWORD count = 3;
    int* block = new int[3]{1, 2, 3};
    // A growth of 0 doubles the count, from 3 to 6. Old elements are kept, new ones are zeroed,
    // and the returned pointer replaces the old block.
    block = GrowArray(block, &count, 0);
    ASSERT_EQ(count, 6u);
    EXPECT_EQ(std::vector<int>(block, block + 6), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    // A non-zero growth is added to the count: 6 + 5 = 11.
    block = GrowArray(block, &count, 5);
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(block[2], 3);
    EXPECT_EQ(block[10], 0);
    delete[] block;
}

TEST(BlockPoolTest, BlocksAndCounters) {
    // The process-wide counter is read first, and every later check is made relative to it.
    size_t before = BlockPool::GetProcessBytes();
    {
        BlockPool pool;
        ASSERT_TRUE(pool.Create(16, 32));
        // The default block size is (16 + 8) x 32 = 768.
        EXPECT_EQ(pool.GetDefaultBlockSize(), (16u + 8) * 32);
        EXPECT_EQ(pool.GetBlockCount(), 1u);
        BlockPool::Block* first = pool.GetFirstBlock();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->dwSize, 768u);
        // A fresh 768-byte block reports 760 bytes available, 8 fewer than its size, and its area
        // is zeroed from first byte to last.
        EXPECT_EQ(first->dwAvailable, 760u);
        EXPECT_EQ(first->pNextRun, nullptr);
        EXPECT_EQ(first->pFree[0], 0);
        EXPECT_EQ(first->pFree[767], 0);

        // AddBlock(100) links the new block in front of the first. Bytes held rise to 768 + 100 =
        // 868, both for the pool and for the process.
        BlockPool::Block* second = pool.AddBlock(100);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->pNext, first);
        EXPECT_EQ(pool.GetBlockCount(), 2u);
        EXPECT_EQ(pool.GetBytesHeld(), 868u);
        EXPECT_EQ(pool.GetBytesHeldTotal(), 868u);
        EXPECT_EQ(BlockPool::GetProcessBytes(), before + 868);

        // Release frees every block and takes their bytes off the process counter; a later
        // AddBlock with no size uses 768 again.
        pool.Release();
        EXPECT_EQ(pool.GetBlockCount(), 0u);
        EXPECT_EQ(BlockPool::GetProcessBytes(), before);
        ASSERT_NE(pool.AddBlock(), nullptr); // the default size is kept
        EXPECT_EQ(BlockPool::GetProcessBytes(), before + 768);
    }
    EXPECT_EQ(BlockPool::GetProcessBytes(), before); // the destructor releases
}

} // namespace
