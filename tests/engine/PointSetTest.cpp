/*
 * Tests a point set entity. SetUp initialises its data and aims a 4 x 3 pixel target at a shared
 * vector. Draw renders the set's point list into that target with the view origin at world (10,
 * 20). Points are added to a pooled linked list, clipped by a rectangle and blended by each
 * point's alpha and an opacity held to the range 0 to 1. At reads one pixel back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/PointSet.h"
#include "tests/engine/KindTestSupport.h"

namespace {

using kind_test::Scoped;

// A 4 x 3 target of grey 0xFF404040 showing the world from (10, 20).
class PointSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        PointSet::InitData(m_points.get());
        m_target.pPixels = m_pixels.data();
        m_target.nWidth = 4;
        m_target.nHeight = 3;
    }
    void Draw(double opacity, RECT rect = RECT{10, 20, 14, 23}) {
        // World point (x, y) lands on pixel (x - 10, y - 20). The default rectangle {10, 20, 14,
        // 23} spans exactly the 4 x 3 target, with its right and bottom edges excluded.
        DrawPointList(&m_target, POINT{10, 20}, rect, PointSet::GetData(m_points.get()), opacity);
    }
    // Rows are 4 pixels wide, matching nWidth, so pixel (3, 2) is index 11.
    DWORD At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * 4 + x]; }

    Scoped<PointSet> m_points;
    std::vector<DWORD> m_pixels = std::vector<DWORD>(12, 0xFF404040);
    PixelBuffer m_target;
};

TEST_F(PointSetTest, InitDataBuildsTheHeaderAndAPool) {
    const EntityKindHeader* header = m_points.entity.GetKindHeader();
    EXPECT_EQ(header->dwKind, static_cast<DWORD>(ENTITY_POINTSET));
    EXPECT_EQ(header->dwRecordSize, kPointSetRecordSize);
    EXPECT_EQ(header->dwExtra, 2u);
    const PointSetData* data = PointSet::GetData(m_points.get());
    ASSERT_NE(data->pPool, nullptr);
    EXPECT_EQ(data->pPool->GetBlockCount(), 1u);
    EXPECT_EQ(data->pFirst, nullptr);
}

TEST_F(PointSetTest, InitialisingTwiceFreesTheFirstData) {
    size_t before = BlockPool::GetProcessBytes();
    PointSet::AddPoint(m_points.get(), 1, 1, 0, 0, 0, 255);
    PointSet::InitData(m_points.get());
    // The byte count returns to its value from before the point was added, so the second InitData
    // released the first pool and its point.
    EXPECT_EQ(BlockPool::GetProcessBytes(), before);
    EXPECT_EQ(PointSet::GetData(m_points.get())->pFirst, nullptr);
}

TEST_F(PointSetTest, PointsComeFromThePoolInNewBlocksAsNeeded) {
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(PointSet::AddPoint(m_points.get(), i, i, 1, 2, 3, 4), nullptr);
    const PointSetData* data = PointSet::GetData(m_points.get());
    // 100 points do not fit the first block, so the pool must have grown.
    EXPECT_GT(data->pPool->GetBlockCount(), 1u);
    int count = 0;
    // New points go to the head of the list, so nX runs from 99 down to 0.
    for (const PointSetPoint* p = data->pFirst; p != nullptr; p = p->pNext, ++count)
        EXPECT_EQ(p->nX, 99 - count);
    EXPECT_EQ(count, 100);
}

TEST_F(PointSetTest, DrawsOnlyInsideTheRectangle) {
    PointSet::AddPoint(m_points.get(), 10, 20, 0x11, 0x22, 0x33, 255); // top-left
    PointSet::AddPoint(m_points.get(), 14, 21, 0x11, 0x22, 0x33, 255); // right edge: out
    PointSet::AddPoint(m_points.get(), 11, 23, 0x11, 0x22, 0x33, 255); // bottom edge: out
    PointSet::AddPoint(m_points.get(), 9, 21, 0x11, 0x22, 0x33, 255);  // left of it: out
    PointSet::AddPoint(m_points.get(), 13, 22, 0x11, 0x22, 0x33, 255); // bottom-right pixel
    Draw(1.0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            bool drawn = (x == 0 && y == 0) || (x == 3 && y == 2);
            EXPECT_EQ(At(x, y), drawn ? 0xFF332211u : 0xFF404040u) << x << "," << y;
        }
}

TEST_F(PointSetTest, NeverWritesOutsideTheTarget) {
    PointSet::AddPoint(m_points.get(), 0, 0, 0x11, 0x22, 0x33, 255);
    PointSet::AddPoint(m_points.get(), 2000000000, 2000000000, 0x11, 0x22, 0x33, 255);
    // The rectangle spans every int, so only the target's own bounds can keep both points out.
    // INT_MIN is written as -2147483647 - 1 because 2147483648 is not an int.
    Draw(1.0, RECT{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647});
    EXPECT_EQ(m_pixels, std::vector<DWORD>(12, 0xFF404040));
}

TEST_F(PointSetTest, BlendsByPointAlphaAndOpacity) {
    PointSet::AddPoint(m_points.get(), 10, 20, 0xC0, 0x00, 0xFF, 255);
    PointSet::AddPoint(m_points.get(), 11, 20, 0xC0, 0x00, 0xFF, 128);
    const struct {
        double opacity;
        DWORD opaquePoint;
        DWORD halfPoint;
    } cases[] = {
        // Full opacity: an opaque point overwrites, the other blends with w = 128:
        // blue (192 x 128 + 64 x 127) >> 8 = 0x7F.
        {1.0, 0xFFFF00C0, 0xFF9F1F7F},
        {0.5, 0xFF9D207E, 0xFF6E305F},  // a = 127: w = 126 and 63
        {7.0, 0xFFFF00C0, 0xFF9F1F7F},  // held to 1
        {-1.0, 0xFF3F3F3F, 0xFF3F3F3F}, // held to 0: weight 0
    };
    for (const auto& c : cases) {
        // Each case starts from fresh grey because Draw blends into what the pixels already hold.
        // With weight w, a channel becomes (c x w + 64 x (255 - w)) >> 8. So weight 0 gives 64 x
        // 255 >> 8 = 0x3F, and at half opacity the opaque blue gives (192 x 126 + 64 x 129) >> 8 =
        // 0x7E.
        m_pixels.assign(12, 0xFF404040);
        Draw(c.opacity);
        EXPECT_EQ(At(0, 0), c.opaquePoint) << c.opacity;
        EXPECT_EQ(At(1, 0), c.halfPoint) << c.opacity;
    }
}

} // namespace
