// Loading bitmaps and icons from files, resources and the stock set, and
// writing bitmaps as PNG.

#include "tests/platform/GdiTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"

#include "platform/imaging/Picture.h"

using gdi_test::MemoryCanvas;
using namespace imaging_test;

namespace {

// Exercises the image loaders of the platform's Win32 layer: LoadImage, LoadBitmap, LoadIcon and
// LoadCursor reading bitmaps, icons and cursors from temporary files, the program's res folder, an
// installed resource finder or resource table, and the stock set, plus SaveBitmapPng, whose output
// Picture decodes again. WriteTemp puts test bytes in the test temp directory, while PixelOf and
// FactsOf read back one pixel or an icon's width, kind and hot spot. Each test that installs a
// finder or a table sets it back to nullptr before it ends, so the next test starts from the
// default lookup.
std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    std::string path = testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Selects the bitmap into a scratch memory context only long enough to read one pixel, then
// reselects the context's original bitmap before deleting the context, so the caller's bitmap is
// left unselected and can still be deleted.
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
    // The 8-bit palette file comes back as a 32-bit bitmap, so the palette indices {0, 1, 2, 0}
    // are expanded into their colours: (0,0) red, (1,0) light grey, (0,1) navy.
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
    // A full DIBSECTION-sized answer from GetObject shows that LR_CREATEDIBSECTION produced a DIB
    // section with directly addressable bits.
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

    // Two failure cases that both give nullptr: a path that does not exist, and a file that starts
    // with the "BM" signature but is cut off after three more bytes.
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
    // The file holds a red 16 x 16 image and a blue 32 x 32 one; asking for 16 x 16 picks the red
    // image, while 0 x 0 without LR_DEFAULTSIZE picks the image checked as blue at (31, 31).
    HICON small = static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    HICON own = static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(own, nullptr);
    MemoryCanvas canvas(40, 40);
    DrawIconEx(canvas.Dc(), 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 0, 0));
    // The small icon covers only pixels 0 to 15, so (16, 16) keeps the canvas's white fill. The
    // all-false masks make every icon pixel opaque.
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
            // MAKEINTRESOURCE ids compare as pointer values; the finder answers only bitmap 162,
            // so bitmap 163 and icon 151 below come back as nullptr.
            if (kind != platform::gdi::ResourceKind::Bitmap || name != MAKEINTRESOURCE(162))
                return false;
            out = bmp;
            return true;
        });
    // The finder ignores the module handle; any non-null value is enough to keep LoadBitmap away
    // from the null-module stock lookup.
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
    // An empty table makes id 162 fail once the finder is gone, which shows the finder had been
    // answering before. The later scaling test loads ids 151 and 162 with no table or finder
    // installed.
    platform::res::InstallResourceTable(&empty);
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(162)), nullptr);
    platform::res::InstallResourceTable(nullptr);
}

TEST(GdiImageFile, StockIconsAreDrawnAndKept) {
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        HICON icon = LoadIcon(nullptr, id);
        ASSERT_NE(icon, nullptr);
        // Loading the same stock id twice gives back the same handle, and DestroyIcon returns TRUE
        // while the icon can still be drawn afterwards.
        EXPECT_EQ(icon, LoadIcon(nullptr, id));
        EXPECT_TRUE(DestroyIcon(icon)); // stock: stays
        MemoryCanvas canvas(32, 32);
        EXPECT_TRUE(DrawIcon(canvas.Dc(), 0, 0, icon));
        // More than 100 non-white pixels out of 1024 shows the stock picture was really drawn, not
        // just a blank square.
        EXPECT_GT(canvas.CountNot(RGB(255, 255, 255)), 100);
        EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255)); // a transparent corner
    }
    // A small integer id with no module is not one of the stock icons, so it gives nullptr.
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
    // The packed value reads as alpha 0xFF, then 0x0A, 0x14 and 0x1E, which are the 10, 20, 30 of
    // the pixel set at (2, 1); the untouched (0, 0) stays opaque white.
    EXPECT_EQ(picture.PixelBgra(0, 2, 1), 0xFF0A141Eu);
    EXPECT_EQ(picture.PixelBgra(0, 0, 0), 0xFFFFFFFFu);
    std::remove(path.c_str());
    // Two failures give false: a null bitmap, and a path whose folder does not exist.
    EXPECT_FALSE(platform::gdi::SaveBitmapPng(nullptr, path));
    EXPECT_FALSE(platform::gdi::SaveBitmapPng(canvas.Bitmap(), "/no/such/folder/x.png"));
}

namespace {

// An icon or cursor of one 32 x 32 image in one colour; a cursor keeps its
// hot spot where an icon keeps planes and bit count.
Bytes OneColourIco(uint32_t rgb, bool cursor = false, int hotX = 0, int hotY = 0) {
    // All-false AND mask bits make every pixel opaque. In the ICO layout the 6-byte header's type
    // word at offset 2 becomes 2 for a cursor, and the first directory entry starts at offset 6.
    // Its planes and bit-count words at entry offsets 4 and 6 then hold the hot spot. Only the low
    // byte is written, so hot spots above 255 would be truncated.
    std::vector<bool> opaque(32 * 32, false);
    Bytes b = MakeIco({{32, 32, 24, MakeIconDib(32, 32, 24, {}, std::vector<uint32_t>(1024, rgb), opaque)}});
    if (cursor) {
        b[2] = 2;
        b[6 + 4] = static_cast<uint8_t>(hotX);
        b[6 + 6] = static_cast<uint8_t>(hotY);
    }
    return b;
}

struct IconFacts {
    int width = 0;
    bool isIcon = false;
    int hotX = 0, hotY = 0;
};

IconFacts FactsOf(HICON icon) {
    IconFacts facts;
    ICONINFO info{};
    // If GetIconInfo fails, all fields stay zero, so a failed load shows up as width 0 and not as
    // a crash.
    if (!GetIconInfo(icon, &info))
        return facts;
    BITMAP color{};
    GetObject(info.hbmColor, sizeof(color), &color);
    facts.width = color.bmWidth;
    facts.isIcon = info.fIcon != FALSE;
    facts.hotX = static_cast<int>(info.xHotspot);
    facts.hotY = static_cast<int>(info.yHotspot);
    // GetIconInfo hands the caller its own colour and mask bitmaps, and they are deleted here so
    // the icon's own images stay untouched.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return facts;
}

const HINSTANCE kProgram = reinterpret_cast<HINSTANCE>(0x400000);

} // namespace

TEST(GdiImageFile, TheProgramsOwnPictureFilesLoadFromDisk) {
    // The path goes up two levels from QORV_TEST_DATA_DIR into the program's res folder, so this
    // test reads the shipped files and not generated ones.
    const std::string res = std::string(QORV_TEST_DATA_DIR) + "/../../res/";
    HBITMAP portrait = static_cast<HBITMAP>(
        LoadImage(nullptr, (res + "bitmaps/portrait.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(portrait, nullptr);
    BITMAP info{};
    GetObject(portrait, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(PixelOf(portrait, 16, 12), RGB(0x6C, 0x7B, 0x95)); // the head
    DeleteObject(portrait);

    const std::string face = res + "icons/face.ico";
    HICON small = static_cast<HICON>(LoadImage(nullptr, face.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    HICON standard =
        static_cast<HICON>(LoadImage(nullptr, face.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    EXPECT_EQ(FactsOf(small).width, 16);
    // With size 0 x 0 and LR_DEFAULTSIZE the icon is sized to SM_CXICON, which the system table
    // gives as 32.
    EXPECT_EQ(FactsOf(standard).width, GetSystemMetrics(SM_CXICON));
    MemoryCanvas canvas(32, 32);
    DrawIconEx(canvas.Dc(), 0, 0, standard, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255)); // a transparent corner
    EXPECT_NE(canvas.At(16, 6), RGB(255, 255, 255)); // the yellow face
    DestroyIcon(small);
    DestroyIcon(standard);
}

TEST(GdiImageFile, CursorsKeepTheirHotSpot) {
    // A black 32 x 32 cursor with its hot spot at (3, 5).
    const Bytes cur = OneColourIco(0x000000, true, 3, 5);
    const std::string path = WriteTemp("qorv_gdi.cur", cur);
    HCURSOR fromFile = static_cast<HCURSOR>(LoadImage(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    IconFacts facts = FactsOf(fromFile);
    EXPECT_EQ(facts.width, 32);
    EXPECT_FALSE(facts.isIcon);
    EXPECT_EQ(facts.hotX, 3);
    EXPECT_EQ(facts.hotY, 5);
    DestroyCursor(fromFile);
    std::remove(path.c_str());
    // An icon file asked for as a cursor is a cursor, its hot spot in the middle.
    const std::string icoPath = WriteTemp("qorv_gdi_as_cursor.ico", OneColourIco(0x00FF00));
    HCURSOR fromIcon = static_cast<HCURSOR>(LoadImage(nullptr, icoPath.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    EXPECT_FALSE(FactsOf(fromIcon).isIcon);
    // 32 / 2 = 16: an icon carries no hot spot, so loading it as a cursor puts the hot spot at the
    // centre of the 32-pixel image.
    EXPECT_EQ(FactsOf(fromIcon).hotX, 16);
    DestroyCursor(fromIcon);
    std::remove(icoPath.c_str());

    // A cursor of the program: from the table, one shared handle that
    // DestroyCursor leaves alone.
    platform::res::ResourceTable table;
    // The entry only points at cur's bytes; cur lives until the end of the test and the table is
    // uninstalled before either goes away. The name "#300" is the string form that
    // MAKEINTRESOURCE(300) is matched against.
    table.binaries.push_back({"#12", "#300", cur.data(), cur.size()});
    platform::res::InstallResourceTable(&table);
    HCURSOR cursor = LoadCursor(kProgram, MAKEINTRESOURCE(300));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(LoadCursor(kProgram, MAKEINTRESOURCE(300)), cursor);
    // The handle is shared, so GetIconInfo still works on it after DestroyCursor and still reports
    // the hot spot read from the file.
    DestroyCursor(cursor);
    facts = FactsOf(cursor);
    EXPECT_FALSE(facts.isIcon);
    EXPECT_EQ(facts.hotX, 3);
    EXPECT_EQ(LoadCursor(kProgram, MAKEINTRESOURCE(301)), nullptr);
    // With no module the standard cursors, as before.
    EXPECT_EQ(LoadImage(nullptr, IDC_ARROW, IMAGE_CURSOR, 0, 0, 0), LoadCursor(nullptr, IDC_ARROW));
    platform::res::InstallResourceTable(nullptr);
}

TEST(GdiImageFile, SharedIconsAndPicturesScaledToTheSizeAsked) {
    HICON icon = LoadIcon(kProgram, MAKEINTRESOURCE(151));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(kProgram, MAKEINTRESOURCE(151)), icon);
    // The shared icon survives DestroyIcon and can still be drawn and queried on the following
    // lines.
    DestroyIcon(icon); // shared: stays
    MemoryCanvas canvas(32, 32);
    EXPECT_TRUE(DrawIcon(canvas.Dc(), 0, 0, icon));
    EXPECT_EQ(FactsOf(icon).width, 32);

    HICON small = static_cast<HICON>(LoadImage(kProgram, MAKEINTRESOURCE(151), IMAGE_ICON, 16, 16, LR_SHARED));
    // Even with LR_SHARED, a different size gives a separate handle, backed by the 16-pixel image.
    EXPECT_NE(small, icon);
    EXPECT_EQ(FactsOf(small).width, 16);
    // A size the file does not hold: the nearest image, scaled.
    HICON odd = static_cast<HICON>(LoadImage(kProgram, MAKEINTRESOURCE(151), IMAGE_ICON, 24, 24, 0));
    EXPECT_EQ(FactsOf(odd).width, 24);
    DestroyIcon(odd);

    // A bitmap resource loaded with an explicit size is stretched to 64 x 48 and does not keep its
    // stored size.
    HBITMAP stretched = static_cast<HBITMAP>(LoadImage(kProgram, MAKEINTRESOURCE(162), IMAGE_BITMAP, 64, 48, 0));
    ASSERT_NE(stretched, nullptr);
    BITMAP info{};
    GetObject(stretched, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 48);
    DeleteObject(stretched);

    // A table installed in place of another answers with its own pictures,
    // even under the same id.
    const Bytes red = OneColourIco(0xFF0000), blue = OneColourIco(0x0000FF);
    for (const Bytes* bytes : {&red, &blue}) {
        platform::res::ResourceTable table;
        // The table is local to each pass and is uninstalled at the end of that pass, before it is
        // destroyed. Both passes use id 5, so the red then blue result at (4, 4) shows that no
        // icon is kept from the table that was installed before.
        table.binaries.push_back({"#14", "#5", bytes->data(), bytes->size()});
        platform::res::InstallResourceTable(&table);
        MemoryCanvas c(32, 32);
        DrawIcon(c.Dc(), 0, 0, LoadIcon(kProgram, MAKEINTRESOURCE(5)));
        EXPECT_EQ(c.At(4, 4), bytes == &red ? RGB(255, 0, 0) : RGB(0, 0, 255));
        platform::res::InstallResourceTable(nullptr);
    }
}
