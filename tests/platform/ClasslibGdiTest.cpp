// The drawing-object wrappers: what they make and report, their handles'
// lifetimes, selection into a CDC and temporary objects of the right class.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/classlib.h"

namespace {

class ClasslibGdi : public ::testing::Test {
protected:
    // Temporary wrappers made by FromHandle or SelectObject are freed after each test.
    void TearDown() override { AfxDeleteTempMaps(); }
};

TEST_F(ClasslibGdi, BitmapRoundTrip) {
    HBITMAP handle = nullptr;
    {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(12, 7, 1, 32, nullptr));
        // The wrapper converts to its handle; the handle is kept for the check after the scope
        // ends.
        handle = bitmap;
        BITMAP info;
        ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
        EXPECT_EQ(info.bmWidth, 12);
        EXPECT_EQ(info.bmHeight, 7);
        EXPECT_EQ(info.bmBitsPixel, 32);
        EXPECT_EQ(bitmap.GetObjectType(), static_cast<UINT>(OBJ_BITMAP));
        // For a handle it owns, FromHandle returns the permanent object itself.
        EXPECT_EQ(CBitmap::FromHandle(handle), &bitmap);

        CBitmap pair;
        pair.CreateBitmap(2, 1, 1, 32, nullptr);
        const DWORD pixels[2] = {0x00112233, 0x00445566};
        // Two 32-bit pixels take 8 bytes; both calls report the full byte count.
        EXPECT_EQ(pair.SetBitmapBits(sizeof(pixels), pixels), sizeof(pixels));
        DWORD back[2] = {};
        EXPECT_EQ(pair.GetBitmapBits(sizeof(back), back), sizeof(back));
        EXPECT_EQ(back[1], 0x00445566u);

        // Detached, the handle outlives the object; attached again, it goes with it.
        HGDIOBJ detached = bitmap.Detach();
        EXPECT_EQ(CGdiObject::FromHandlePermanent(detached), nullptr);
        CBitmap other;
        EXPECT_TRUE(other.Attach(detached));
        // A second Attach fails while the object already holds a handle.
        EXPECT_FALSE(other.Attach(detached));
    }
    // The handle went with other when it left the scope, so it is no longer a valid object.
    EXPECT_EQ(GetObjectType(handle), 0u);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap compatible;
    ASSERT_TRUE(compatible.CreateCompatibleBitmap(&dc, 5, 4));
    BITMAP info;
    compatible.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 5);
    // A memory context's own 1 x 1 bitmap comes back as a temporary CBitmap.
    CBitmap* old = dc.SelectObject(&compatible);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CBitmap)));
    EXPECT_EQ(CGdiObject::FromHandlePermanent(old->GetSafeHandle()), nullptr);
    // Selecting the old object back returns the bitmap it replaces.
    EXPECT_EQ(dc.SelectObject(old), &compatible);
}

TEST_F(ClasslibGdi, FontsFromFieldsAndPoints) {
    CFont points;
    // CreatePointFont takes tenths of a point: 90 is 9 points.
    ASSERT_TRUE(points.CreatePointFont(90, "宋体"));
    LOGFONT logFont;
    ASSERT_EQ(points.GetLogFont(&logFont), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(logFont.lfHeight, -12); // 9 points at 96 dots per inch
    EXPECT_STREQ(logFont.lfFaceName, "宋体");

    CFont fields;
    ASSERT_TRUE(fields.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "楷体_GB2312"));
    fields.GetLogFont(&logFont);
    EXPECT_EQ(logFont.lfHeight, -16);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_EQ(logFont.lfCharSet, GB2312_CHARSET);

    CFont copy;
    ASSERT_TRUE(copy.CreateFontIndirect(&logFont));
    LOGFONT again;
    copy.GetLogFont(&again);
    // The copy made from the fields reads back byte for byte the same.
    EXPECT_EQ(std::memcmp(&logFont, &again, sizeof(LOGFONT)), 0);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* before = dc.SelectObject(&fields);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->IsKindOf(RUNTIME_CLASS(CFont)));
    // Each selection returns the font it replaced.
    EXPECT_EQ(dc.SelectObject(&copy), &fields);
    EXPECT_EQ(dc.SelectObject(before), &copy);
}

TEST_F(ClasslibGdi, BrushesAndPens) {
    CBrush solid(RGB(1, 2, 3));
    LOGBRUSH logBrush;
    ASSERT_EQ(solid.GetLogBrush(&logBrush), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(logBrush.lbColor, RGB(1, 2, 3));

    HGDIOBJ system = nullptr;
    {
        CBrush face;
        ASSERT_TRUE(face.CreateSysColorBrush(COLOR_3DFACE));
        system = face.GetSafeHandle();
    }
    // A system colour's brush outlives the object that held it.
    EXPECT_EQ(GetObjectType(system), static_cast<DWORD>(OBJ_BRUSH));

    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 32, nullptr);
    CBrush patterned;
    EXPECT_TRUE(patterned.CreatePatternBrush(&pattern));
    // A pattern brush with no bitmap fails.
    EXPECT_FALSE(CBrush().CreatePatternBrush(nullptr));

    CPen pen(PS_SOLID, 2, RGB(200, 0, 0));
    LOGPEN logPen;
    ASSERT_EQ(pen.GetLogPen(&logPen), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(logPen.lopnWidth.x, 2);
    EXPECT_EQ(logPen.lopnColor, RGB(200, 0, 0));
    CPen copy;
    EXPECT_TRUE(copy.CreatePenIndirect(&logPen));

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CGdiObject* stock = dc.SelectStockObject(WHITE_BRUSH);
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->IsKindOf(RUNTIME_CLASS(CBrush)));
    EXPECT_NE(dc.SelectObject(&pen), nullptr);
    // Selecting a null pen returns null.
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
}

TEST_F(ClasslibGdi, ImageListAddsAndDraws) {
    CImageList list;
    // The images are 4 x 4, 32-bit with a mask; 2 are reserved at first and the list grows by 1.
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 1));
    // Two images from one wide bitmap: blue, then red with a magenta corner.
    CBitmap strip;
    strip.CreateBitmap(8, 4, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&strip);
    FillSolidRect(dc, 0, 0, 4, 4, RGB(0, 0, 255));
    FillSolidRect(dc, 4, 0, 4, 4, RGB(255, 0, 0));
    // (4, 0) is the top-left corner of the second image.
    SetPixel(dc, 4, 0, RGB(255, 0, 255));
    dc.SelectObject(old);
    // The 8-wide strip splits into two 4-wide images; Add returns 0, the first new index, and
    // magenta pixels become masked.
    EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);

    CBitmap target;
    target.CreateBitmap(4, 4, 1, 32, nullptr);
    old = dc.SelectObject(&target);
    FillSolidRect(dc, 0, 0, 4, 4, RGB(0, 255, 0));
    // Image 1 is drawn transparently over green: red shows through, and the masked corner keeps
    // its green.
    EXPECT_TRUE(list.Draw(&dc, 1, POINT{0, 0}, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0)); // the masked corner
    dc.SelectObject(old);

    HICON icon = list.ExtractIcon(0);
    ASSERT_NE(icon, nullptr);
    // The icon goes in at index 2; removing image 0 leaves two images.
    EXPECT_EQ(list.Add(icon), 2);
    DestroyIcon(icon);
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 2);

    // Once detached, the list handle has no permanent wrapper, so FromHandle makes a temporary
    // one.
    HIMAGELIST handle = list.Detach();
    EXPECT_EQ(CImageList::FromHandlePermanent(handle), nullptr);
    CImageList* temp = CImageList::FromHandle(handle);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->GetImageCount(), 2);
    AfxDeleteTempMaps();
    // The temporary object left the list alone.
    EXPECT_EQ(ImageList_GetImageCount(handle), 2);
    // The handle survived the temporary wrapper's deletion and can be attached again.
    EXPECT_TRUE(list.Attach(handle));
}

} // namespace
