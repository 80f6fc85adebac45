/*
 * Tests the resource manager through the fixture, which hands each test a released manager whose
 * base folder is the test's program folder and captures the fatal path's box and exit. Files are
 * written into that folder, registered under a key of name plus kind suffix, and looked up by id
 * or name. The id comes from one of three name hashes, and the other two are stored as checks. The
 * tests also cover lazy picture decoding, data kinds, tracked memory, user counting, path limits,
 * shared palettes and script hosting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/NameHash.h"
#include "engine/ResourceManager.h"
#include "engine/ScriptHostApi.h"
#include "engine/ScriptValue.h"
#include "tests/engine/ResourceManagerFixture.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tools/ppswriter/PpsWriter.h"

namespace {

using Bytes = std::vector<BYTE>;
using ResourceManagerTest = ResourceManagerFixture;

// Two picture names whose key strings (name + ".imge") meet under RSHash, by
// a birthday search over short names (31-bit hash: a few hundred thousand
// names hold several pairs).
std::pair<std::string, std::string> RsCollidingNames() {
    // Maps each hash to the first name that produced it; when emplace finds the hash already
    // present, the iterator points at that earlier name, which becomes the pair's first member.
    std::unordered_map<DWORD, std::string> seen;
    for (unsigned i = 0; i < 2000000; ++i) {
        std::string name = "t" + std::to_string(i);
        DWORD r = RSHash((name + ".imge").c_str());
        auto [it, inserted] = seen.emplace(r, name);
        if (!inserted)
            return {it->second, name};
    }
    // An empty pair means no collision among two million names; the caller asserts that the first
    // name is not empty.
    return {};
}

// A 2 x 1 picture of 24 bits built in memory, enough for decoding to report a width of 2.
Bytes SmallBmp() {
    return imaging_test::MakeBmp(2, 1, 24, {}, {0x102030, 0x405060});
}

TEST_F(ResourceManagerTest, PictureWithoutNameIsFoundByItsFileTitle) {
    WriteFile("tile.bmp", SmallBmp());
    // With no name given, the key is the file title plus the suffix, "Tile.imge", with its case
    // kept, while the stored path is lower-cased.
    DWORD id = Manager()->Register("Tile.bmp", nullptr, ".imge", 0, 1);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Manager()->FindImageIdByName("Tile"), id);
    EXPECT_EQ(id, RSHash("Tile.imge")); // first rotation: stored under RSHash
    // The record keeps the other two hashes of the key as checks, plus a hash of the file's
    // extension.
    const ResourceRecord* record = Manager()->GetRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->strPath, LowerFolder() + "tile.bmp") << "base folder in front, lower-cased";
    EXPECT_EQ(record->dwCheck1, JSHash("Tile.imge"));
    EXPECT_EQ(record->dwCheck2, BKDRHash("Tile.imge"));
    EXPECT_EQ(record->dwExtHash, RSHash(".bmp"));
    ImageInfo* info = Manager()->GetImageInfoByName("Tile");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dwKey, id);
    EXPECT_EQ(info->wWidth, 2);
    // The same pointer on a second lookup shows that the picture is decoded only on first access
    // and then kept.
    EXPECT_EQ(Manager()->GetImageInfo(id), info) << "decoded once";
    EXPECT_EQ(Manager()->FindImageIdByName("Other"), 0u);
    EXPECT_EQ(Manager()->GetRecord(12345), nullptr);
    EXPECT_TRUE(Exits().empty());
}

TEST_F(ResourceManagerTest, SameNameReplacesTheRecordUnderEveryRotation) {
    WriteFile("a.bmp", SmallBmp());
    WriteFile("b.bmp", SmallBmp());
    DWORD first = Manager()->Register("a.bmp", "pic", ".imge", 0, 1);
    ASSERT_NE(Manager()->GetImageInfo(first), nullptr);
    // The same name gives the same key and so the same id; the record is replaced, not added, so
    // the count stays 1.
    DWORD second = Manager()->Register("b.bmp", "pic", ".imge", 0, 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Manager()->GetRecordCount(), 1u);
    EXPECT_EQ(Manager()->GetRecord(second)->strPath, LowerFolder() + "b.bmp");

    // A name whose RSHash is taken goes to its JSHash; registering it again
    // replaces that record instead of adding a third one.
    auto [one, two] = RsCollidingNames();
    ASSERT_FALSE(one.empty());
    DWORD idOne = Manager()->Register("a.bmp", one.c_str(), ".imge", 0, 1);
    DWORD idTwo = Manager()->Register("b.bmp", two.c_str(), ".imge", 0, 1);
    // With "one" holding the RSHash slot, "two" moves to the JSHash slot, and its checks rotate as
    // well: BKDRHash first, then RSHash.
    EXPECT_EQ(idOne, RSHash((one + ".imge").c_str()));
    EXPECT_EQ(idTwo, JSHash((two + ".imge").c_str()));
    EXPECT_EQ(Manager()->FindImageIdByName(one.c_str()), idOne);
    EXPECT_EQ(Manager()->FindImageIdByName(two.c_str()), idTwo);
    const ResourceRecord* record = Manager()->GetRecord(idTwo);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dwCheck1, BKDRHash((two + ".imge").c_str()));
    EXPECT_EQ(record->dwCheck2, RSHash((two + ".imge").c_str()));

    // Registering "two" again finds it in its JSHash slot and replaces that record; the count
    // stays at 3: "pic", one and two.
    EXPECT_EQ(Manager()->Register("a.bmp", two.c_str(), ".imge", 0, 1), idTwo);
    EXPECT_EQ(Manager()->GetRecordCount(), 3u);
    EXPECT_EQ(Manager()->GetRecord(idTwo)->strPath, LowerFolder() + "a.bmp");
    EXPECT_EQ(Manager()->FindImageIdByName(one.c_str()), idOne);
}

TEST_F(ResourceManagerTest, OtherKindsKeepTheirBytesOrNothing) {
    WriteFile("words.txt", {'a', 'b', 'c'});
    DWORD id = Manager()->Register("words.txt", nullptr, ".text", 0, 1);
    const ResourceRecord* record = Manager()->GetRecord(id);
    ASSERT_NE(record, nullptr);
    // The size counts the file's three bytes only, not the NUL kept after them.
    EXPECT_EQ(record->dwSize, 3u);
    const BYTE* data = static_cast<const BYTE*>(record->pData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(memcmp(data, "abc", 4), 0) << "a NUL after the bytes";
    EXPECT_EQ(Manager()->GetDataByName("words.text"), data);
    // FreeData drops the bytes but keeps the record, so its size is still known and the data can
    // be read again.
    Manager()->FreeData(id);
    EXPECT_EQ(Manager()->GetRecord(id)->dwSize, 3u) << "the record stays, its data is read again";

    // An unreadable file of no known kind: null data, a log line, no fatal error.
    DWORD missing = Manager()->Register("gone.dat", nullptr, ".unkown", 1, 1);
    ASSERT_NE(missing, 0u);
    EXPECT_EQ(Manager()->GetData(missing), nullptr);
    EXPECT_EQ(Manager()->GetDataByName("gone.unkown"), nullptr);
    EXPECT_NE(Log().find("gone.dat 打开失败!"), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Exits().empty());
    EXPECT_EQ(Manager()->GetRecordCount(), 2u);

    // RemoveRecord drops the record, so lookup by id or by name finds nothing.
    Manager()->RemoveRecord(id);
    EXPECT_EQ(Manager()->GetRecord(id), nullptr);
    EXPECT_EQ(Manager()->FindByName("words.text"), 0u);
}

TEST_F(ResourceManagerTest, FatalErrorsShowTheBoxReleaseAndExit) {
    struct Case {
        const char* name;
        bool preload;
    } cases[] = {{"on registration", true}, {"on access", false}};
    // The failing picture is either preloaded, so Register answers 0, or loaded lazily, so
    // Register succeeds and GetImageInfo fails; either way comes one box, exit code 0 and a full
    // release.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes().clear();
        Exits().clear();
        WriteFile("kept.txt", {'k'});
        // Two added users make the check meaningful: the fatal path must bring the user count to
        // 0, not just drop one user.
        Manager()->AddUser();
        Manager()->AddUser();
        ASSERT_NE(Manager()->Register("kept.txt", nullptr, ".text", 1, 1), 0u);
        DWORD id = Manager()->Register("missing.png", nullptr, ".imge", c.preload ? 1 : 0, 1);
        if (!c.preload) {
            ASSERT_NE(id, 0u);
            EXPECT_EQ(Manager()->GetImageInfo(id), nullptr);
        } else {
            EXPECT_EQ(id, 0u);
        }
        std::string path = LowerFolder() + "missing.png";
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "资源:" + path + "未能正确的载入,请重新下载游戏!");
        EXPECT_EQ(Exits(), std::vector<int>{0});
        EXPECT_NE(Log().find("资源载入错误:" + path + "未找到"), std::string::npos);
        EXPECT_NE(Log().find("图片" + path + "加载失败!"), std::string::npos);
        EXPECT_EQ(Manager()->GetRecordCount(), 0u) << "everything released";
        EXPECT_EQ(Manager()->GetUserCount(), 0);
    }
}

TEST_F(ResourceManagerTest, UniqueIdsAndUsers) {
    // Ids count up from a fixed start; the 2 + 20 calls before it make the next one start + 22,
    // with no break once the first capacity is passed.
    EXPECT_EQ(Manager()->NewUniqueId(), 19840323u);
    EXPECT_EQ(Manager()->NewUniqueId(), 19840324u);
    for (int i = 0; i < 20; ++i)
        Manager()->NewUniqueId(); // past the first capacity
    EXPECT_EQ(Manager()->NewUniqueId(), 19840323u + 22);

    WriteFile("x.txt", {'x'});
    Manager()->Register("x.txt", nullptr, ".text", 1, 1);
    Manager()->AddUser();
    Manager()->AddUser();
    // With two users one release only decrements the count, so records and the id counter survive,
    // and the next id is start + 23.
    Manager()->ReleaseUser(); // 2 -> 1: nothing released
    EXPECT_EQ(Manager()->GetUserCount(), 1);
    EXPECT_EQ(Manager()->GetRecordCount(), 1u);
    EXPECT_EQ(Manager()->NewUniqueId(), 19840323u + 23);
    // The last release frees every record and resets the id counter to its start.
    Manager()->ReleaseUser();
    EXPECT_EQ(Manager()->GetUserCount(), 0);
    EXPECT_EQ(Manager()->GetRecordCount(), 0u);
    EXPECT_EQ(Manager()->NewUniqueId(), 19840323u);
}

// Global, so reset at the top of the test; counts the blocks freed through CountingFree.
int g_freed = 0;
void CountingFree(void* block) {
    ++g_freed;
    delete[] static_cast<BYTE*>(block);
}

TEST_F(ResourceManagerTest, TrackedMemory) {
    g_freed = 0;
    void* plain = Manager()->NewMemRes(100, nullptr);
    void* counted = Manager()->NewMemRes(28, &CountingFree);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(plain)[99], 0) << "zeroed";
    // 100 + 28 bytes are tracked; FreeMemRes answers the size it freed.
    EXPECT_EQ(Manager()->GetMemResBytes(), 128u);
    EXPECT_EQ(Manager()->FreeMemRes(plain), 100u);
    EXPECT_EQ(Manager()->GetMemResBytes(), 28u);
    // A pointer that was never tracked is deleted and answers 0.
    EXPECT_EQ(Manager()->FreeMemRes(new BYTE[5]), 0u);
    EXPECT_EQ(Manager()->FreeMemRes(nullptr), 0u);
    // The rest goes with the release, through its own free function.
    NewMemRes(8, nullptr);
    // The final release frees the remaining tracked blocks, and only the counted one goes through
    // CountingFree, so the count is exactly 1.
    Manager()->ReleaseUser();
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(Manager()->GetMemResBytes(), 0u);
}

TEST_F(ResourceManagerTest, OverlongPathsAreRefused) {
    std::string longName(300, 'n');
    // A 300-byte folder name is refused, and so are a 300-byte file name and key; each logs a line
    // without taking the fatal path.
    EXPECT_FALSE(Manager()->SetBaseDir((Folder() + longName + "\\").c_str()));
    EXPECT_EQ(Manager()->GetBaseDir(), Folder()) << "the base folder is kept";
    EXPECT_EQ(Manager()->Register((longName + ".bmp").c_str(), nullptr, ".imge", 0, 1), 0u);
    EXPECT_EQ(Manager()->AddRecord((longName + ".imge").c_str(), "a.bmp", 0, kTypeImge, RSHash(".bmp"), 0, 0), 0u);
    EXPECT_EQ(Manager()->GetRecordCount(), 0u);
    EXPECT_NE(Log().find("过长"), std::string::npos);
    EXPECT_TRUE(Exits().empty());
    // 259 bytes are taken.
    std::string edge(259 - Folder().size() - 4, 'e');
    // The name length is 259 minus the folder's length minus 4 for ".txt", so the full path is
    // exactly 259 bytes, which is accepted.
    EXPECT_NE(Manager()->Register((edge + ".txt").c_str(), nullptr, ".text", 0, 1), 0u);
}

TEST_F(ResourceManagerTest, SharedPalettesResolveNamedPpsPictures) {
    PpsPicture picture;
    picture.nMode = 3;
    picture.dwFlags = IMG_NAMEDPALETTE;
    picture.wWidth = 2;
    picture.wHeight = 1;
    // A 2 x 1 picture that takes its colours from the shared palette named "table", needing 3
    // colours, with one palette frame holding the indices 1 and 2.
    picture.paletteName = "table";
    picture.wPaletteCount = 3;
    picture.frames.push_back({PPS_FRAME_PALETTE, 0, {1, 2}});
    WriteFile("tiles.pps", WritePps(picture));

    // Before its palette is loaded the picture fails (fatally).
    DWORD id = Manager()->Register("tiles.pps", nullptr, ".imge", 0, 1);
    // The palette is not loaded yet, so decoding fails, logs the missing palette and exits once.
    EXPECT_EQ(Manager()->GetImageInfo(id), nullptr);
    EXPECT_NE(Log().find("pps:结构加载错误,全局调色板table未在内存中!"), std::string::npos);
    EXPECT_EQ(Exits().size(), 1u);

    // Nine bytes are three colours of three bytes each, matching wPaletteCount.
    Bytes colours = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    WriteFile("table.quad", WriteQuad("table", colours));
    ASSERT_NE(Manager()->Register("table.quad", nullptr, ".quad", 1, 1), 0u);
    ASSERT_NE(Manager()->FindPalette("table"), nullptr);
    EXPECT_EQ(Manager()->GetPaletteCount(), 1u);
    // Preloaded now that the palette is present: the decoded picture carries the palette's bytes
    // and keeps the raw index 2 in its second pixel.
    id = Manager()->Register("tiles.pps", nullptr, ".imge", 1, 1);
    ImageInfo* info = Manager()->GetImageInfo(id);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->pPalette, nullptr);
    EXPECT_EQ(Bytes(info->pPalette, info->pPalette + 9), colours);
    EXPECT_EQ(info->pPixels[1], 2);

    // A palette with fewer colours than the picture needs.
    picture.wPaletteCount = 4;
    WriteFile("tiles.pps", WritePps(picture));
    Exits().clear();
    EXPECT_EQ(Manager()->Register("tiles.pps", nullptr, ".imge", 1, 1), 0u);
    EXPECT_NE(Log().find("全局调色板table长度不匹配!"), std::string::npos);
    EXPECT_EQ(Exits().size(), 1u);
}

// A script host that keeps the texts it is handed.
class RecordingScriptHost : public ScriptHostApi {
public:
    void EnableCreateSet() override {}
    void EnableEntitySet() override {}
    void EnableResourceSet() override {}
    // The script count is the number of texts handed over, so it grows with each load.
    int GetScriptCount() override { return static_cast<int>(texts.size()); }
    int GetRunningCount() override { return 0; }
    // Keeps the text, its type and the second argument, and answers result, which the test sets to
    // -1 to make a load fail.
    int LoadScriptFile(CScriptValue text, int unused) override {
        texts.push_back(text.GetText());
        types.push_back(text.GetType());
        unusedArguments.push_back(unused);
        return result;
    }

    int result = 1;
    std::vector<std::string> texts;
    std::vector<int> types;
    std::vector<int> unusedArguments;
};

TEST_F(ResourceManagerTest, ScriptResourcesGoToTheHost) {
    // Text with CRLF line ends; the host must receive it byte for byte.
    const std::string script = "脚本开始 开局\r\n脚本结束\r\n";
    WriteFile("logic.zqs", Bytes(script.begin(), script.end()));
    RecordingScriptHost host;
    Manager()->SetScriptHost(&host);
    // Preloading hands the text to the host at registration, and the record itself keeps no data.
    DWORD id = Manager()->Register("logic.zqs", nullptr, ".script", 1, 1);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0], script);
    EXPECT_EQ(host.types[0], kScriptString);
    EXPECT_EQ(host.unusedArguments[0], 0);
    EXPECT_EQ(Manager()->GetRecord(id)->pData, nullptr) << "the record keeps no data";

    // A text the host cannot compile, or no host at all, fails the load.
    host.result = -1;
    // A host answering -1 makes Register answer 0 and take the fatal path; with no host at all the
    // same happens, giving a second exit.
    EXPECT_EQ(Manager()->Register("logic.zqs", "again", ".script", 1, 1), 0u);
    EXPECT_EQ(Exits().size(), 1u);
    Manager()->SetScriptHost(nullptr);
    EXPECT_EQ(Manager()->Register("logic.zqs", "third", ".script", 1, 1), 0u);
    EXPECT_EQ(Exits().size(), 2u);
}

} // namespace
