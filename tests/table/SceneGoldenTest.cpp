// Whole table scenes compared with golden pictures: a fresh deal, a hand in
// the middle of play and the end of a hand, in each table style, on a normal
// (1024 x 768) and a small (800 x 600) screen, drawn from the generated art.
// The scenes hold no text, so the pictures must match exactly. With
// QORV_UPDATE_GOLDEN set the pictures are written instead of compared; on a
// difference the actual picture is written beside the test binary. The same
// scenes show that the walls meet without covering each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ResourceManager.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PngWriter.h"
#include "tests/engine/TestSupport.h"
#include "tests/table/SceneFixture.h"
#include "tools/tableart/TableStyle.h"

namespace {

using scenetest::SceneState;

struct SceneCase {
    const char* name;
    SceneState state;
};

const SceneCase kScenes[] = {
    {"deal", SceneState::FreshDeal},
    {"midhand", SceneState::MidHand},
    {"endofhand", SceneState::EndOfHand},
};

class SceneGoldenTest : public ProgramFolderFixture, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void TearDown() override {
        scene.Stop();
        ProgramFolderFixture::TearDown();
    }

    // Compares a rendered scene with its golden picture (or writes it).
    void ExpectGolden(const std::string& name, const std::vector<uint32_t>& pixels) {
        const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/" + name + ".png";
        std::vector<uint32_t> opaque(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            opaque[i] = 0xFF000000u | pixels[i];
        auto save = [&](const std::string& path) {
            return platform::imaging::SavePng(path, reinterpret_cast<const uint8_t*>(opaque.data()), scene.width,
                                              scene.height, scene.width * 4, false);
        };
        if (std::getenv("QORV_UPDATE_GOLDEN") != nullptr) {
            ASSERT_TRUE(save(golden)) << golden;
            return;
        }
        const std::string bytes = ReadFile(golden);
        platform::imaging::Picture expected;
        const bool loaded = expected.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                            platform::imaging::ImageFormat::Png) &&
                            expected.Width() == static_cast<uint32_t>(scene.width) &&
                            expected.Height() == static_cast<uint32_t>(scene.height);
        int differences = 0;
        if (loaded) {
            for (int y = 0; y < scene.height; ++y)
                for (int x = 0; x < scene.width; ++x)
                    differences += (expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &
                                    0xFFFFFF) != pixels[static_cast<size_t>(y) * scene.width + x];
        }
        if (!loaded || differences > 0) {
            const std::string actual = name + ".actual.png";
            save(actual);
            ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture")
                          << "; the actual picture is " << actual;
        }
    }

    scenetest::TableScene scene;
};

TEST_P(SceneGoldenTest, ScenesOfAHandMatchTheirPictures) {
    const auto [style, small] = GetParam();
    std::string error;
    ASSERT_TRUE(scene.Start(Folder(), style, small, &error)) << error;
    const std::string prefix =
        std::string("scene_") + tableart::TableStyles()[style].name + (small ? "_800_" : "_1024_");
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        scene.Fill(c.state);
        scene.Layout();
        ExpectGolden(prefix + c.name, scene.Render());
    }
}

// The walls meet as a pinwheel where their places let them: the left wall
// runs past the bottom wall's end, the right wall past the top wall's end,
// and no pixel of one wall lies on another there, nor across the table, in
// every style and on both screens. The top and the bottom wall reach past
// the centre's width (17 stacks 17 apart from the centre's corner) through
// the places of the left and the right wall whatever the tiles' size, so
// those two pairs cross at their ends and are not checked.
TEST_P(SceneGoldenTest, WallsThatMeetDoNotCoverEachOther) {
    const auto [style, small] = GetParam();
    std::string error;
    ASSERT_TRUE(scene.Start(Folder(), style, small, &error)) << error;
    scene.ResetTable();
    const int count = scene.game.GetWallTileCount();
    // The pixels a wall changes, from a picture of the table without walls.
    auto showOnly = [&](int seat) {
        for (int i = 0; i < count; ++i)
            scene.game.m_wallTiles[i].shown = scene.game.m_wallTiles[i].seat == seat ? 1 : 0;
        scene.game.LayoutWall();
        return scene.Render();
    };
    const std::vector<uint32_t> bare = showOnly(-1);
    std::vector<std::vector<bool>> walls;
    for (int seat = 0; seat < kSeats; ++seat) {
        const std::vector<uint32_t> pixels = showOnly(seat);
        std::vector<bool> wall(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            wall[i] = pixels[i] != bare[i];
        EXPECT_GT(std::count(wall.begin(), wall.end(), true), 1000) << "wall " << seat;
        walls.push_back(std::move(wall));
    }
    const int meeting[][2] = {{0, 3}, {1, 2}, {0, 2}, {1, 3}};
    for (const auto& pair : meeting) {
        int shared = 0;
        for (size_t i = 0; i < bare.size(); ++i)
            shared += walls[pair[0]][i] && walls[pair[1]][i];
        EXPECT_EQ(shared, 0) << "walls " << pair[0] << " and " << pair[1];
    }
}

INSTANTIATE_TEST_SUITE_P(StylesAndScreens, SceneGoldenTest,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::string(tableart::TableStyles()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "Small" : "Normal");
                         });

} // namespace
