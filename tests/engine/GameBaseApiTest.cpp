// The engine interface's entities, pictures, planes and memory blocks on a
// directly started engine.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/PixelLib.h"
#include "engine/Plane.h"
#include "engine/ResourceManager.h"
#include "tests/engine/ApplyTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"

namespace {

class GameBaseApiTest : public apply_test::ApplyFixture {
protected:
    void TearDown() override {
        apply_test::ApplyFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A 2 x 1 picture, red then green, written to a file of its own.
    std::string RedGreenBmp() {
        std::filesystem::create_directories(m_folder);
        std::string path = m_folder + "/redgreen.bmp";
        imaging_test::Bytes bytes = imaging_test::MakeBmp(2, 1, 24, {}, {0xFF0000, 0x00FF00});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Pixels are four bytes each, with alpha in the fourth byte.
    static BYTE AlphaAt(const ImageInfo* info, int i) { return info->pPixels[i * 4 + 3]; }

    std::string m_folder = (std::filesystem::temp_directory_path() /
                            ("qorv-applies-" + std::to_string(::getpid()))).string();
};

TEST_F(GameBaseApiTest, KeyColourTurnsIntoTransparency) {
    std::string path = RedGreenBmp();
    // The key 0x0000FF matches the red pixel, so loading sets both IMG_TRANSPARENT and IMG_ALPHA,
    // gives red alpha 0 and leaves green at 255.
    DWORD id = engine->LoadImage("redgreen", 0, path.c_str(), 0x0000FF, 0);
    ASSERT_NE(id, 0u);
    ImageInfo* info = engine->GetImageRecord(id);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dwFlags & (IMG_TRANSPARENT | IMG_ALPHA), static_cast<DWORD>(IMG_TRANSPARENT | IMG_ALPHA));
    EXPECT_EQ(info->dwKeyValue, 0x0000FFu);
    EXPECT_EQ(AlphaAt(info, 0), 0);
    EXPECT_EQ(AlphaAt(info, 1), 255);
    // Loading the same name again returns the existing id instead of making a second record.
    EXPECT_EQ(engine->LoadImageOnce("redgreen", path.c_str(), 0, 0), id);

    ImageDesc desc;
    // Frame 3 of a one-frame picture still yields source row 0 and the whole 2 x 1 size.
    engine->GetImageDesc(&desc, id, 3);
    EXPECT_EQ(desc.dwResId, id);
    EXPECT_EQ(desc.nSrcY, 0);
    EXPECT_EQ(desc.nWidth, 2);
    EXPECT_EQ(desc.nHeight, 1);
    // An unknown name clears the description, leaving id and width at 0.
    engine->GetImageDescByName(&desc, "nothing", 0);
    EXPECT_EQ(desc.dwResId, 0u);
    EXPECT_EQ(desc.nWidth, 0);

    // A sprite of size 0 takes the picture's.
    Entity* sprite = engine->CreateSprite(2, 10, 10, id, 0, 0, 0, 0, "s", 0xff00ff);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetWidth(), 2);
    EXPECT_EQ(sprite->GetHeight(), 1);
    EXPECT_TRUE(sprite->IsAttached());
    // The sprite is created attached to its layer but invisible.
    EXPECT_EQ(sprite->IsVisible(), 0);

    DWORD ids[] = {0, id};
    // The id list includes a 0 next to the real id. After the call, the picture's record no longer
    // exists.
    engine->ReleaseResources(ids, 0, 2);
    EXPECT_EQ(engine->GetImageRecord(id), nullptr);
}

TEST_F(GameBaseApiTest, DrawImageIntoAPlane) {
    std::string path = RedGreenBmp();
    DWORD id = engine->LoadImage("redgreen", 0, path.c_str(), 0x0000FF, 0);
    Entity* plane = engine->CreatePlane(1, 50, 50, 4, 2, 0xff00ff, "p");
    ASSERT_NE(plane, nullptr);
    DWORD planeId = plane->GetId();
    DWORD* pixels = Plane::GetPixels(plane);
    // A new plane is cleared with its key colour, which reads back as 0.
    EXPECT_EQ(pixels[0], 0u); // the key colour clears to transparent
    // Centre (1, 1), the picture's own size: left 0, top 0.
    EXPECT_EQ(engine->DrawImage(planeId, 1, 1, 0, 0, id, 0, 0, 2, 1, 0, 0.0, 1.0, 0xff00ff, 0), 999999);
    EXPECT_EQ(pixels[0], 0u);          // red was the key
    EXPECT_EQ(pixels[1], 0xFF00FF00u); // green
    struct Case {
        DWORD plane;
        int cx, cy;
    };
    const Case refused[] = {
        {planeId + 1000, 1, 1}, // no such plane
        {planeId, -10, 1},      // wholly left of the plane
        {planeId, 1, 40},       // wholly below it
    };
    for (const Case& c : refused)
        EXPECT_EQ(engine->DrawImage(c.plane, c.cx, c.cy, 0, 0, id, 0, 0, 2, 1, 0, 0.0, 1.0, 0xff00ff, 0), 0);
    // WriteText returns 0 for an unknown id and also for an entity that is not a plane.
    EXPECT_EQ(engine->WriteText(planeId + 1000, 0, 0, "x", nullptr), 0);
    Entity* sprite = engine->CreateSprite(1, 0, 0, id, 0, 0, 0, 0, "s", 0xff00ff);
    EXPECT_EQ(engine->WriteText(sprite->GetId(), 0, 0, "x", nullptr), 0); // not a plane
}

TEST_F(GameBaseApiTest, ParamBlocksAndGrowingArrays) {
    // A param block goes with its message and is freed by the handler's side.
    void* block = engine->NewParamBlock(42);
    // The new block's first word is 0 and its fourth word holds the requested 42.
    EXPECT_EQ(static_cast<DWORD*>(block)[0], 0u);
    EXPECT_EQ(static_cast<DWORD*>(block)[3], 42u);
    // SendMsg returns 1 on queueing, and a null record is refused with 0.
    EXPECT_EQ(engine->SendMsg(210001, block, 0, 0), 1);
    Drain();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(engine->SendMsgRecord(nullptr, 0), 0);

    struct Case {
        int count;
        int extra;
        int grown;
    };
    // With no extra count the array doubles, so 4 becomes 8 and 1 becomes 2. Otherwise it grows by
    // the extra, so 4 becomes 7. Old values stay in place and new slots read 0.
    const Case cases[] = {{4, 0, 8}, {4, 3, 7}, {1, 0, 2}};
    for (const Case& c : cases) {
        int count = c.count;
        auto* old = static_cast<int*>(engine->NewTrackedBlock(static_cast<size_t>(count) * sizeof(int), nullptr, 0));
        for (int i = 0; i < count; ++i)
            old[i] = i + 1;
        auto* grown = static_cast<int*>(engine->GrowMemResArray(old, sizeof(int), &count, c.extra));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(count, c.grown);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(grown[i], i + 1);
        for (int i = c.count; i < count; ++i)
            EXPECT_EQ(grown[i], 0);
        ResourceManager::GetInstance()->FreeMemRes(grown);
    }
}

TEST_F(GameBaseApiTest, ShowAndMoveNeedAnEntity) {
    Entity* tile = Tile(20, 20);
    engine->ShowObject(tile, 1);
    EXPECT_EQ(tile->IsVisible(), 1);
    engine->ShowObject(tile, 0);
    EXPECT_EQ(tile->IsVisible(), 0);
    // A null entity is ignored by ShowObject, and MoveObjectTo gives 0 both for null and for a
    // real move.
    engine->ShowObject(nullptr, 1);
    EXPECT_EQ(engine->MoveObjectTo(nullptr, 1, 1), 0);
    EXPECT_EQ(engine->MoveObjectTo(tile, 100, 80), 0);
    EXPECT_EQ(tile->GetX(), 100);
    EXPECT_EQ(tile->GetCenterY(), 80);
    // MoveObjectBy adds offsets to the centre: (100, 80) moved by (-10, 5) gives (90, 85).
    EXPECT_EQ(engine->MoveObjectBy(tile, -10, 5), 0);
    EXPECT_EQ(tile->GetX(), 90);
    EXPECT_EQ(tile->GetCenterY(), 85);
    EXPECT_EQ(engine->IsMouseOverObject(nullptr), 0);
}

} // namespace
