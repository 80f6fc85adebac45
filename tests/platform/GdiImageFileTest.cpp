// Loading bitmaps and icons from files, resources and the stock set, and
// writing bitmaps as PNG.

#include "tests/platform/GdiTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"

#include "platform/imaging/Picture.h"

using gdi_test::MemoryCanvas;
using namespace imaging_test;

namespace {

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    std::string path = testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

} // namespace

TEST(GdiImageFile, BitmapsLoadFromBmpFiles) {
    std::string path =
        WriteTemp("qorv_gdi_8bit.bmp", MakeBmp(2, 2, 8, {0xFF0000, 0xC0C0C0, 0x000080}, {0, 1, 2, 0}));
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    GetObject(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(192, 192, 192));
    EXPECT_EQ(PixelOf(bitmap, 0, 1), RGB(0, 0, 128));
    DeleteObject(bitmap);
    // System-colour mapping turns the light grey into the 3D face colour.
    bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                            LR_LOADFROMFILE | LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION));
    EXPECT_EQ(PixelOf(bitmap, 1, 0), GetSysColor(COLOR_3DFACE));
    DIBSECTION ds;
    EXPECT_EQ(GetObject(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_NE(ds.dsBm.bmBits, nullptr);
    DeleteObject(bitmap);
    std::remove(path.c_str());

    // A 1-bit file gives a monochrome bitmap.
    path = WriteTemp("qorv_gdi_1bit.bmp", MakeBmp(8, 1, 1, {0x000000, 0xFFFFFF}, {1, 0, 1, 0, 1, 0, 1, 0}));
    bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    GetObject(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    DeleteObject(bitmap);
    std::remove(path.c_str());

    EXPECT_EQ(LoadImage(nullptr, "/no/such/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    path = WriteTemp("qorv_gdi_bad.bmp", Bytes{'B', 'M', 1, 2, 3});
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    std::remove(path.c_str());
}

TEST(GdiImageFile, IconsLoadAtTheAskedSize) {
    std::vector<bool> mask16(16 * 16, false), mask32(32 * 32, false);
    Bytes ico =
        MakeIco({{16, 16, 24, MakeIconDib(16, 16, 24, {}, std::vector<uint32_t>(256, 0xFF0000), mask16)},
                 {32, 32, 24, MakeIconDib(32, 32, 24, {}, std::vector<uint32_t>(1024, 0x0000FF), mask32)}});
    std::string path = WriteTemp("qorv_gdi.ico", ico);
    HICON small = static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    HICON own = static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(own, nullptr);
    MemoryCanvas canvas(40, 40);
    DrawIconEx(canvas.Dc(), 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(16, 16), RGB(255, 255, 255));
    DrawIconEx(canvas.Dc(), 0, 0, own, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(31, 31), RGB(0, 0, 255));
    DestroyIcon(small);
    DestroyIcon(own);
    std::remove(path.c_str());
}

TEST(GdiImageFile, ResourcesComeThroughTheFinder) {
    Bytes bmp = MakeBmp(1, 1, 24, {}, {0x00FF00});
    platform::gdi::SetResourceFinder(
        [&bmp](HINSTANCE, LPCSTR name, platform::gdi::ResourceKind kind, Bytes& out) {
            if (kind != platform::gdi::ResourceKind::Bitmap || name != MAKEINTRESOURCE(162))
                return false;
            out = bmp;
            return true;
        });
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x400000);
    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(162));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(0, 255, 0));
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(163)), nullptr);
    EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(151)), nullptr);
    platform::gdi::SetResourceFinder(nullptr);
    // Without a finder the resource table answers; an empty one has nothing.
    const platform::res::ResourceTable empty;
    platform::res::InstallResourceTable(&empty);
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(162)), nullptr);
    platform::res::InstallResourceTable(nullptr);
}

TEST(GdiImageFile, StockIconsAreDrawnAndKept) {
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        HICON icon = LoadIcon(nullptr, id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon, LoadIcon(nullptr, id));
        EXPECT_TRUE(DestroyIcon(icon)); // stock: stays
        MemoryCanvas canvas(32, 32);
        EXPECT_TRUE(DrawIcon(canvas.Dc(), 0, 0, icon));
        EXPECT_GT(canvas.CountNot(RGB(255, 255, 255)), 100);
        EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255)); // a transparent corner
    }
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

TEST(GdiImageFile, BitmapsSaveAsPng) {
    MemoryCanvas canvas(3, 2);
    SetPixel(canvas.Dc(), 2, 1, RGB(10, 20, 30));
    std::string path = testing::TempDir() + "qorv_gdi_save.png";
    ASSERT_TRUE(platform::gdi::SaveBitmapPng(canvas.Bitmap(), path));
    Bytes png = ReadFileBytes(path);
    platform::imaging::Picture picture;
    ASSERT_TRUE(picture.Decode(png.data(), png.size(), platform::imaging::ImageFormat::Png));
    EXPECT_EQ(picture.Width(), 3u);
    EXPECT_EQ(picture.PixelBgra(0, 2, 1), 0xFF0A141Eu);
    EXPECT_EQ(picture.PixelBgra(0, 0, 0), 0xFFFFFFFFu);
    std::remove(path.c_str());
    EXPECT_FALSE(platform::gdi::SaveBitmapPng(nullptr, path));
    EXPECT_FALSE(platform::gdi::SaveBitmapPng(canvas.Bitmap(), "/no/such/folder/x.png"));
}
