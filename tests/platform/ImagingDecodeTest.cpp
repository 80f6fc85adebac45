// Picture decoding by format: size, palette, alpha, transparency and frames,
// and the refusal of truncated, corrupt and oversized files.

#include "tests/platform/ImagingTestFiles.h"

#include <gtest/gtest.h>

#include "platform/imaging/JpegWriter.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PngWriter.h"

using namespace imaging_test;
using platform::imaging::ImageFormat;
using platform::imaging::PaletteColor;
using platform::imaging::Picture;

namespace {

// Red, green, blue, white in a 2 x 2 picture, top row first.
const std::vector<uint32_t> kQuad = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

// Builds a 16 x 16 picture in four 8 x 8 quadrants: red is high in the left half, green is high in
// the top half, and blue is low everywhere. The top-left quadrant is therefore yellowish and the
// bottom-right one nearly black. JPEG is lossy, so the tests that use this picture check quadrant
// centres against the wide limits 200 and 60, not exact values.
Bytes QuadJpeg() {
    std::vector<uint8_t> rgb(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Three bytes per pixel and 48 bytes per row, the same stride passed to EncodeJpeg.
            // For example, x = 9, y = 2 starts at (2 * 16 + 9) * 3 = 123.
            uint8_t* p = &rgb[(size_t(y) * 16 + x) * 3];
            p[0] = x < 8 ? 250 : 5;
            p[1] = y < 8 ? 250 : 5;
            p[2] = 5;
        }
    Bytes out;
    std::string error;
    // The output is returned even when encoding fails, so the failure message shows here and the
    // caller's decode of the output fails as well.
    EXPECT_TRUE(platform::imaging::EncodeJpeg(rgb.data(), 16, 16, 16 * 3, 90, out, &error)) << error;
    return out;
}

// A 2 x 2 screen with a four-colour global table. The first frame fills it with index 1, the next
// paints only the bottom-right pixel with 2, and the last paints only the top-left pixel with 3.
// The delays are 5, 20 and 7, and no frame sets a transparent index.
Bytes TwoFrameGif() {
    std::vector<GifColorType> colors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    GifFrame first{0, 0, 2, 2, {1, 1, 1, 1}, 5, -1, DISPOSAL_UNSPECIFIED, {}};
    GifFrame second{1, 1, 1, 1, {2}, 20, -1, DISPOSAL_UNSPECIFIED, {}};
    GifFrame third{0, 0, 1, 1, {3}, 7, -1, DISPOSAL_UNSPECIFIED, {}};
    return MakeGif(2, 2, colors, {first, second, third});
}

} // namespace

// Extensions are matched without regard to case (".BMP"), and an extension with no decoder maps to
// Unknown. The numeric value of Tga is pinned at 7.
TEST(ImagingDecode, ExtensionsPickTheFormat) {
    EXPECT_EQ(platform::imaging::FormatFromExtension(".BMP"), ImageFormat::Bmp);
    EXPECT_EQ(platform::imaging::FormatFromExtension(".jpg"), ImageFormat::Jpeg);
    EXPECT_EQ(platform::imaging::FormatFromExtension(".wbmp"), ImageFormat::Wbmp);
    EXPECT_EQ(platform::imaging::FormatFromExtension(".mng"), ImageFormat::Mng);
    EXPECT_EQ(platform::imaging::FormatFromExtension(".pps"), ImageFormat::Unknown);
    EXPECT_EQ(static_cast<int>(ImageFormat::Tga), 7);
    Picture picture;
    std::string error;
    Bytes any = {1, 2, 3};
    // Three arbitrary bytes cannot form a picture; the failure must come with a message in error.
    EXPECT_FALSE(picture.Decode(any.data(), any.size(), ImageFormat::Pcx, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ImagingDecode, BmpPalettesAndTrueColour) {
    // 8 bits with a palette that has no exact magenta: the nearest index is
    // still answered.
    std::vector<uint32_t> palette = {0x000000, 0xFF00FE, 0x00FF00};
    // The file lists three palette entries, yet 256 are reported, so the palette takes its size
    // from the depth (the 1-bit picture below reports 2).
    Picture p8 = Decode(MakeBmp(3, 2, 8, palette, {0, 1, 2, 2, 1, 0}), ImageFormat::Bmp);
    ASSERT_TRUE(p8.IsIndexed());
    EXPECT_EQ(p8.Depth(), 8);
    EXPECT_EQ(p8.PaletteSize(), 256);
    EXPECT_EQ(p8.Frame(0).pixels, (std::vector<uint8_t>{0, 1, 2, 2, 1, 0}));
    // Entry 1 (255, 0, 254) differs from magenta only by one step of blue, so it is nearest even
    // though it is not equal.
    EXPECT_EQ(p8.NearestIndex(PaletteColor{255, 0, 255}), 1);
    EXPECT_FALSE(p8.PaletteAt(1) == (PaletteColor{255, 0, 255}));
    EXPECT_EQ(p8.TransparentIndex(), -1);
    EXPECT_EQ(p8.FrameCount(), 1);

    // Nine 1-bit pixels need a second byte in the row, so pixels[8] checks that unpacking goes on
    // past the first byte.
    Picture p1 =
        Decode(MakeBmp(9, 1, 1, {0x000000, 0xFFFFFF}, {1, 0, 1, 0, 1, 0, 1, 0, 1}), ImageFormat::Bmp);
    EXPECT_EQ(p1.PaletteSize(), 2);
    EXPECT_EQ(p1.Frame(0).pixels[8], 1);
    // At 4 bits there are two pixels per byte; with three pixels the last byte holds only one.
    Picture p4 = Decode(MakeBmp(3, 1, 4, {0, 0x112233, 0x445566}, {2, 1, 0}), ImageFormat::Bmp);
    EXPECT_EQ(p4.Frame(0).pixels, (std::vector<uint8_t>{2, 1, 0}));
    EXPECT_EQ(p4.PaletteAt(2), (PaletteColor{0x44, 0x55, 0x66}));

    // 24 bits, top-down and bottom-up give the same top row.
    for (bool topDown : {false, true}) {
        // topDown makes MakeBmp store the top row first. Both orders must give red at (0, 0) and
        // white at (1, 1), and 24-bit pixels come back with an alpha of 0xFF.
        Picture p24 = Decode(MakeBmp(2, 2, 24, {}, kQuad, topDown), ImageFormat::Bmp);
        EXPECT_FALSE(p24.IsIndexed());
        EXPECT_FALSE(p24.AlphaValid());
        EXPECT_EQ(p24.PixelBgra(0, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(p24.PixelBgra(0, 1, 1), 0xFFFFFFFFu);
    }
    // 32 bits with alpha keep it; all-zero fourth bytes mean no alpha.
    Picture alpha = Decode(MakeBmp(2, 1, 32, {}, {0x80102030, 0x00000000}), ImageFormat::Bmp);
    // One non-zero fourth byte is enough to keep alpha, so the second pixel's zero is kept as
    // fully transparent.
    EXPECT_TRUE(alpha.AlphaValid());
    EXPECT_EQ(alpha.Frame(0).alpha, (std::vector<uint8_t>{0x80, 0x00}));
    Picture opaque = Decode(MakeBmp(2, 1, 32, {}, {0x00102030, 0x00405060}), ImageFormat::Bmp);
    EXPECT_FALSE(opaque.AlphaValid());
    // With no alpha, the fourth byte is replaced by 0xFF.
    EXPECT_EQ(opaque.PixelBgra(0, 1, 0), 0xFF405060u);
}

TEST(ImagingDecode, BmpRunLengthEncoding) {
    // RLE8, 4 x 2: bottom row "run of 3 x index 1, literal 2", top row delta then 5.
    Bytes b = {'B', 'M'};
    Bytes dib;
    // A 40-byte info header: width 4, height 2 (positive, so bottom-up), one plane, 8 bits, RLE8,
    // then five zero fields.
    Put32(dib, 40);
    Put32(dib, 4);
    Put32(dib, 2);
    Put16(dib, 1);
    Put16(dib, 8);
    Put32(dib, 1); // BI_RLE8
    for (int i = 0; i < 5; ++i)
        Put32(dib, 0);
    // Byte 32 of the info header is the colour count, so exactly six palette entries follow.
    dib[32] = 6; // six colours used
    for (uint32_t c : {0u, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0x111111u, 0x222222u})
        Put32(dib, c);
    // Traced: {3,1} gives 1,1,1; {1,2} gives 2; {0,0} ends the bottom row; {0,2,2,0} skips two
    // pixels; {1,5} gives 5; {0,1} ends the bitmap. With the top row first this reads 0,0,5,0 then
    // 1,1,1,2, and skipped pixels come out as index 0.
    Bytes rle = {3, 1, 1, 2, 0, 0, 0, 2, 2, 0, 1, 5, 0, 1};
    Put32(b, static_cast<uint32_t>(14 + dib.size() + rle.size()));
    Put32(b, 0);
    // The pixel data starts after the 14-byte file header, the info header and the palette.
    Put32(b, static_cast<uint32_t>(14 + dib.size()));
    b.insert(b.end(), dib.begin(), dib.end());
    b.insert(b.end(), rle.begin(), rle.end());
    Picture p = Decode(b, ImageFormat::Bmp);
    EXPECT_EQ(p.Frame(0).pixels, (std::vector<uint8_t>{0, 0, 5, 0, 1, 1, 1, 2}));
    // Without its end-of-bitmap mark the data is truncated.
    Bytes cut(b.begin(), b.end() - 4);
    // Dropping four bytes removes the {1,5} run and the end mark; the shortened data must be
    // refused as a whole.
    EXPECT_TRUE(Refused(cut, ImageFormat::Bmp));
}

TEST(ImagingDecode, IcoPicksTheLargestImageAndItsMask) {
    std::vector<uint32_t> big(32 * 32, 0x00336699);
    std::vector<bool> bigMask(32 * 32, false);
    bigMask[0] = true;
    std::vector<uint32_t> small(16 * 16, 0x00FFFFFF);
    std::vector<bool> smallMask(16 * 16, false);
    // The 16-pixel image is listed first, so choosing the 32-pixel one shows the choice goes by
    // size, not by order.
    Bytes ico = MakeIco({{16, 16, 24, MakeIconDib(16, 16, 24, {}, small, smallMask)},
                         {32, 32, 24, MakeIconDib(32, 32, 24, {}, big, bigMask)}});
    Picture p = Decode(ico, ImageFormat::Ico);
    EXPECT_EQ(p.Width(), 32u);
    EXPECT_EQ(p.Height(), 32u);
    ASSERT_TRUE(p.AlphaValid());
    // A set mask bit makes a pixel transparent. The colour's own zero fourth byte is ignored:
    // unmasked pixels get an alpha of 255.
    EXPECT_EQ(p.Frame(0).alpha[0], 0);
    EXPECT_EQ(p.Frame(0).alpha[1], 255);
    EXPECT_EQ(p.PixelBgra(0, 5, 5), 0xFF336699u);
    // A palette image with its mask, and a PNG inside an icon.
    std::vector<uint32_t> indices(8 * 8, 1);
    std::vector<bool> mask(8 * 8, false);
    mask[63] = true;
    Picture pal =
        Decode(MakeIco({{8, 8, 4, MakeIconDib(8, 8, 4, {0, 0xFF0000}, indices, mask)}}), ImageFormat::Ico);
    EXPECT_TRUE(pal.IsIndexed());
    EXPECT_EQ(pal.Frame(0).alpha[63], 0);
    EXPECT_EQ(pal.PaletteAt(1), (PaletteColor{255, 0, 0}));
    std::vector<Bytes> rows(2, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    Bytes png = MakePng(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
    // An icon entry may hold PNG bytes. Pixel (1, 0) is bytes 5, 6, 7, 8 as red, green, blue,
    // alpha, so it reads 0x08050607.
    Picture embedded = Decode(MakeIco({{2, 2, 32, png}}), ImageFormat::Ico);
    EXPECT_TRUE(embedded.AlphaValid());
    EXPECT_EQ(embedded.PixelBgra(0, 1, 0), 0x08050607u);
}

TEST(ImagingDecode, PngAlphaPalettesAndTransparency) {
    // A 2 x 2 PNG with alpha: 16 bytes of pixels, top row first.
    std::vector<Bytes> rows = {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 255, 255, 255, 255}};
    // Four bytes per pixel for four pixels gives 16 bytes; alpha is also split out into its own
    // array, in the same pixel order.
    Picture rgba = Decode(MakePng(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows), ImageFormat::Png);
    EXPECT_TRUE(rgba.AlphaValid());
    EXPECT_EQ(rgba.Frame(0).pixels.size(), 16u);
    EXPECT_EQ(rgba.PixelBgra(0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(rgba.PixelBgra(0, 1, 0), 0x8000FF00u);
    EXPECT_EQ(rgba.Frame(0).alpha, (std::vector<uint8_t>{255, 128, 0, 255}));

    // A palette with one fully transparent entry: a transparent index.
    std::vector<png_color> palette = {{0, 0, 0}, {255, 0, 255}, {9, 9, 9}};
    Picture keyed =
        Decode(MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{1, 2}}, palette, {255, 0}), ImageFormat::Png);
    EXPECT_TRUE(keyed.IsIndexed());
    EXPECT_EQ(keyed.TransparentIndex(), 1);
    EXPECT_FALSE(keyed.AlphaValid());
    // Translucent entries make an alpha channel instead.
    Picture soft =
        Decode(MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{1, 2}}, palette, {255, 100}), ImageFormat::Png);
    EXPECT_TRUE(soft.AlphaValid());
    EXPECT_EQ(soft.Frame(0).alpha, (std::vector<uint8_t>{100, 255}));
    // 4-bit palette pixels are unpacked to one index each.
    Picture packed =
        Decode(MakePng(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {{0x12, 0x00}}, palette), ImageFormat::Png);
    EXPECT_EQ(packed.Frame(0).pixels, (std::vector<uint8_t>{1, 2, 0}));
    // A true-colour transparent colour.
    png_color_16 key = {};
    key.red = 1;
    key.green = 2;
    key.blue = 3;
    // For RGB, the transparency chunk holds a colour key. Here it equals the only pixel and is
    // reported as a colour, not as an index.
    Picture rgbKey =
        Decode(MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, {}, {}, &key), ImageFormat::Png);
    ASSERT_TRUE(rgbKey.HasTransparentColor());
    EXPECT_EQ(rgbKey.TransparentColor(), (PaletteColor{1, 2, 3}));
    // Grey pictures get a grey palette.
    Picture grey = Decode(MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 200}}), ImageFormat::Png);
    EXPECT_TRUE(grey.IsIndexed());
    // The grey palette maps index i to (i, i, i), so an index equals its grey level.
    EXPECT_EQ(grey.PaletteAt(200), (PaletteColor{200, 200, 200}));
}

TEST(ImagingDecode, GifFramesAreComposedWithTheirDelays) {
    // Traced: frame 1 sets the fourth pixel (bottom-right) to 2 over frame 0's 1s, and frame 2
    // then sets the first pixel to 3.
    Picture p = Decode(TwoFrameGif(), ImageFormat::Gif);
    ASSERT_EQ(p.FrameCount(), 3);
    EXPECT_TRUE(p.IsIndexed());
    EXPECT_EQ(p.Frame(0).delay, 5u);
    EXPECT_EQ(p.Frame(1).delay, 20u);
    EXPECT_EQ(p.Frame(2).delay, 7u);
    // Each frame is the whole screen: later frames draw over earlier ones.
    EXPECT_EQ(p.Frame(0).pixels, (std::vector<uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(p.Frame(1).pixels, (std::vector<uint8_t>{1, 1, 1, 2}));
    EXPECT_EQ(p.Frame(2).pixels, (std::vector<uint8_t>{3, 1, 1, 2}));
}

TEST(ImagingDecode, GifTransparencyAndDisposal) {
    std::vector<GifColorType> colors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    GifFrame first{0, 0, 2, 1, {1, 0}, 0, 0, DISPOSAL_UNSPECIFIED, {}};
    GifFrame second{1, 0, 1, 1, {2}, 0, 0, DISPOSE_BACKGROUND, {}};
    GifFrame third{0, 0, 1, 1, {3}, 0, 0, DISPOSE_PREVIOUS, {}};
    GifFrame fourth{0, 0, 1, 1, {0}, 0, 0, DISPOSAL_UNSPECIFIED, {}};
    // Index 0 is transparent in every frame. The second frame's area is reset to 0 before the
    // third frame is drawn. The third frame's DISPOSE_PREVIOUS restores {1,0}, and the fourth
    // frame's index 0 is transparent, so the 1 beneath it shows.
    Picture p = Decode(MakeGif(2, 1, colors, {first, second, third, fourth}), ImageFormat::Gif);
    ASSERT_EQ(p.FrameCount(), 4);
    EXPECT_EQ(p.TransparentIndex(), 0);
    EXPECT_EQ(p.Frame(0).pixels, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(p.Frame(1).pixels, (std::vector<uint8_t>{1, 2}));
    // The second frame's area went back to the background (transparent),
    // the third frame was undone.
    EXPECT_EQ(p.Frame(2).pixels, (std::vector<uint8_t>{3, 0}));
    EXPECT_EQ(p.Frame(3).pixels, (std::vector<uint8_t>{1, 0}));

    // A local colour table turns the picture into 32-bit frames with alpha.
    GifFrame local{0, 0, 1, 1, {1}, 0, -1, DISPOSAL_UNSPECIFIED, {{0, 0, 0}, {1, 2, 3}}};
    // The local table maps index 1 to (1, 2, 3), giving 0xFF010203. Pixel (1, 0) of frame 0 is
    // transparent index 0, which becomes an alpha of 0.
    Picture mixed = Decode(MakeGif(2, 1, colors, {first, local}), ImageFormat::Gif);
    EXPECT_FALSE(mixed.IsIndexed());
    EXPECT_TRUE(mixed.AlphaValid());
    EXPECT_EQ(mixed.PixelBgra(0, 1, 0) >> 24, 0u);
    EXPECT_EQ(mixed.PixelBgra(1, 0, 0), 0xFF010203u);
}

TEST(ImagingDecode, JpegColourAndWriting) {
    Bytes jpeg = QuadJpeg();
    Picture p = Decode(jpeg, ImageFormat::Jpeg);
    EXPECT_EQ(p.Width(), 16u);
    EXPECT_FALSE(p.IsIndexed());
    EXPECT_FALSE(p.AlphaValid());
    // The points (2, 2) and (13, 13) sit well inside their quadrants, away from the edges where
    // compression blurs colours together.
    uint32_t topLeft = p.PixelBgra(0, 2, 2);
    EXPECT_GT((topLeft >> 16) & 0xFF, 200u); // red
    EXPECT_GT((topLeft >> 8) & 0xFF, 200u);  // green
    EXPECT_LT(topLeft & 0xFF, 60u);          // little blue
    uint32_t bottomRight = p.PixelBgra(0, 13, 13);
    EXPECT_LT((bottomRight >> 16) & 0xFF, 60u);
    // A bottom-up buffer is written top row first with a negative stride.
    std::vector<uint8_t> rgb = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    Bytes flipped;
    // Starting at the second, white row with a stride of -6 encodes white first, so the decoded
    // top row is white and the next row dark.
    ASSERT_TRUE(platform::imaging::EncodeJpeg(rgb.data() + 6, 2, 2, -6, 75, flipped));
    Picture f = Decode(flipped, ImageFormat::Jpeg);
    EXPECT_GT(f.PixelBgra(0, 0, 0) & 0xFF, 200u);
    EXPECT_LT(f.PixelBgra(0, 0, 1) & 0xFF, 60u);
    // Writing failures come back as failures.
    Bytes none;
    std::string error;
    // A null pixel pointer and a folder that does not exist must both return false rather than
    // writing output.
    EXPECT_FALSE(platform::imaging::EncodeJpeg(nullptr, 2, 2, 6, 75, none, &error));
    EXPECT_FALSE(platform::imaging::SaveJpeg("/nonexistent-folder/x.jpg", rgb.data(), 2, 2, 6, 75, &error));
}

TEST(ImagingDecode, TiffTrueColourAlphaAndPalette) {
    Bytes rgb = {255, 0, 0, 0, 255, 0};
    Picture p = Decode(MakeTiff(2, 1, 3, PHOTOMETRIC_RGB, rgb), ImageFormat::Tiff);
    EXPECT_EQ(p.Width(), 2u);
    EXPECT_FALSE(p.AlphaValid());
    EXPECT_EQ(p.PixelBgra(0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(p.PixelBgra(0, 1, 0), 0xFF00FF00u);
    Bytes rgba = {200, 100, 50, 128, 0, 0, 255, 255};
    Picture a = Decode(MakeTiff(2, 1, 4, PHOTOMETRIC_RGB, rgba, true), ImageFormat::Tiff);
    ASSERT_TRUE(a.AlphaValid());
    EXPECT_EQ(a.Frame(0).alpha, (std::vector<uint8_t>{128, 255}));
    uint32_t first = a.PixelBgra(0, 0, 0);
    // Colour channels may differ by up to 2 when alpha is 128, while the alpha itself must match
    // exactly.
    EXPECT_NEAR(static_cast<int>((first >> 16) & 0xFF), 200, 2);
    EXPECT_NEAR(static_cast<int>((first >> 8) & 0xFF), 100, 2);
    std::vector<uint16_t> map(256 * 3, 0);
    map[3] = 0xFFFF; // entry 1 red
    // 16-bit map values scale down to 8 bits, so 0xFFFF reads as 255.
    Picture pal = Decode(MakeTiff(2, 1, 1, PHOTOMETRIC_PALETTE, {1, 0}, false, map), ImageFormat::Tiff);
    EXPECT_TRUE(pal.IsIndexed());
    EXPECT_EQ(pal.Frame(0).pixels, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(pal.PaletteAt(1), (PaletteColor{255, 0, 0}));
}

namespace {

// Builds the 18-byte TGA header: id length 0, a map flag, the image type, map start, map length
// and map entry bits, a zero origin, then width, height, depth and the descriptor. Descriptor bit
// 0x20 means top row first, and the low bits count alpha bits.
Bytes TgaHeader(int type, int w, int h, int depth, int descriptor, int mapLength = 0, int mapBits = 0) {
    Bytes b = {0, static_cast<uint8_t>(mapLength ? 1 : 0), static_cast<uint8_t>(type)};
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(mapLength));
    b.push_back(static_cast<uint8_t>(mapBits));
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(w));
    Put16(b, static_cast<uint32_t>(h));
    b.push_back(static_cast<uint8_t>(depth));
    b.push_back(static_cast<uint8_t>(descriptor));
    return b;
}

} // namespace

TEST(ImagingDecode, TgaOrdersRunsAndMaps) {
    // 32-bit, bottom-up: the first stored row is the bottom one.
    Bytes b = TgaHeader(2, 2, 2, 32, 8);
    for (uint8_t v : {0, 0, 255, 255, /**/ 0, 255, 0, 255, /**/ 255, 0, 0, 128, /**/ 255, 255, 255, 255})
        b.push_back(v);
    Picture p = Decode(b, ImageFormat::Tga);
    EXPECT_TRUE(p.AlphaValid());
    EXPECT_EQ(p.PixelBgra(0, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(p.PixelBgra(0, 0, 0), 0x800000FFu);
    // Run-length encoded 24-bit, top-down: a run of 3 then one raw pixel.
    Bytes rle = TgaHeader(10, 2, 2, 24, 0x20);
    // 0x82 is a run packet of 2 + 1 = 3 copies of blue 1, green 2, red 3. 0x00 is one raw pixel,
    // which becomes the fourth pixel (1, 1).
    for (uint8_t v : {0x82, 1, 2, 3, 0x00, 9, 8, 7})
        rle.push_back(v);
    Picture r = Decode(rle, ImageFormat::Tga);
    EXPECT_FALSE(r.AlphaValid());
    EXPECT_EQ(r.PixelBgra(0, 0, 0), 0xFF030201u);
    EXPECT_EQ(r.PixelBgra(0, 1, 1), 0xFF070809u);
    // Colour-mapped with a 24-bit map.
    Bytes mapped = TgaHeader(1, 2, 1, 8, 0x20, 2, 24);
    // Two 24-bit map entries stored as blue, green, red (black, then red), followed by the pixel
    // indices 1 and 0.
    for (uint8_t v : {0, 0, 0, /**/ 0, 0, 255, /**/ 1, 0})
        mapped.push_back(v);
    Picture m = Decode(mapped, ImageFormat::Tga);
    EXPECT_TRUE(m.IsIndexed());
    EXPECT_EQ(m.PaletteAt(1), (PaletteColor{255, 0, 0}));
    EXPECT_EQ(m.Frame(0).pixels, (std::vector<uint8_t>{1, 0}));
}

TEST(ImagingDecode, WbmpIsBlackAndWhite) {
    // Type 0, a zero header byte, then width 10 and height 2. Rows are padded to whole bytes: 0xFF
    // 0xC0 is ten set pixels, and 0x80 0x00 sets only the first pixel of row 2, which is
    // pixels[10].
    Bytes b = {0, 0, 10, 2, 0xFF, 0xC0, 0x80, 0x00};
    Picture p = Decode(b, ImageFormat::Wbmp);
    EXPECT_EQ(p.Width(), 10u);
    EXPECT_EQ(p.PaletteSize(), 2);
    EXPECT_EQ(p.Frame(0).pixels[9], 1);
    EXPECT_EQ(p.Frame(0).pixels[10], 1);
    EXPECT_EQ(p.Frame(0).pixels[11], 0);
}

TEST(ImagingDecode, TruncatedAndCorruptFilesAreRefused) {
    std::vector<bool> mask(4, false);
    struct Sample {
        const char* name;
        ImageFormat format;
        Bytes bytes;
    };
    Bytes tga = TgaHeader(2, 2, 2, 24, 0);
    // Twelve bytes give 2 x 2 pixels at 3 bytes each.
    tga.resize(tga.size() + 12, 7);
    const std::vector<Sample> samples = {
        {"bmp", ImageFormat::Bmp, MakeBmp(2, 2, 24, {}, kQuad)},
        {"gif", ImageFormat::Gif, TwoFrameGif()},
        {"jpeg", ImageFormat::Jpeg, QuadJpeg()},
        {"png", ImageFormat::Png, MakePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}})},
        {"ico", ImageFormat::Ico, MakeIco({{2, 2, 24, MakeIconDib(2, 2, 24, {}, kQuad, mask)}})},
        {"tiff", ImageFormat::Tiff, MakeTiff(2, 2, 3, PHOTOMETRIC_RGB, Bytes(12, 9))},
        {"tga", ImageFormat::Tga, tga},
        {"wbmp", ImageFormat::Wbmp, {0, 0, 8, 2, 0xAA, 0x55}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        Picture whole;
        // The whole file must decode, or the failures of its cut copies would prove nothing.
        ASSERT_TRUE(whole.Decode(s.bytes.data(), s.bytes.size(), s.format));
        // Cut anywhere (but the TIFF's trailing directory-free tail) it fails.
        for (size_t keep :
             {size_t(0), size_t(1), s.bytes.size() / 3, s.bytes.size() / 2, s.bytes.size() - 1}) {
            if (s.format == ImageFormat::Tiff && keep == s.bytes.size() - 1)
                continue;
            SCOPED_TRACE(keep);
            Bytes cut(s.bytes.begin(), s.bytes.begin() + static_cast<ptrdiff_t>(keep));
            Picture picture;
            EXPECT_FALSE(picture.Decode(cut.data(), cut.size(), s.format));
        }
        // The bytes of another format are refused too.
        Bytes other = s.format == ImageFormat::Bmp ? samples[3].bytes : samples[0].bytes;
        // TGA and WBMP start with no signature that another format's bytes would fail.
        if (s.format != ImageFormat::Tga && s.format != ImageFormat::Wbmp) {
            EXPECT_TRUE(Refused(other, s.format));
        }
    }
}

TEST(ImagingDecode, OversizedPicturesAreRefusedBeforeAllocating) {
    // Headers that claim 30000 x 30000 pixels (3.6 GB) with hardly any data.
    Bytes bmp = MakeBmp(1, 1, 24, {}, {0});
    // Bytes 18 and 22 start the width and height in the info header; 0x7530 is 30000, and 30000 x
    // 30000 x 4 bytes is 3.6 GB.
    bmp[18] = 0x30, bmp[19] = 0x75, bmp[22] = 0x30, bmp[23] = 0x75;
    EXPECT_TRUE(Refused(bmp, ImageFormat::Bmp));
    Bytes tga = TgaHeader(2, 30000, 30000, 24, 0);
    EXPECT_TRUE(Refused(tga, ImageFormat::Tga));
    // WBMP sizes are stored as 7-bit groups: 0x81 0xEA 0x30 is 1 * 16384 + 106 * 128 + 48, which
    // is 30000.
    Bytes wbmp = {0, 0, 0x81, 0xEA, 0x30, 0x81, 0xEA, 0x30};
    EXPECT_TRUE(Refused(wbmp, ImageFormat::Wbmp));
    Bytes png = MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}});
    // IHDR width and height at bytes 16 to 23 (its CRC then fails too).
    png[17] = 0x01, png[21] = 0x01;
    EXPECT_TRUE(Refused(png, ImageFormat::Png));
    Bytes gif = TwoFrameGif();
    // The screen width and height, each stored as 30000 in little-endian order.
    gif[6] = 0x30, gif[7] = 0x75, gif[8] = 0x30, gif[9] = 0x75;
    EXPECT_TRUE(Refused(gif, ImageFormat::Gif));
    EXPECT_FALSE(platform::imaging::PictureSizeAllowed(4097, 4097));
    // 4096 on a side is the largest square allowed; one more pixel each way is refused.
    EXPECT_TRUE(platform::imaging::PictureSizeAllowed(4096, 4096));
    EXPECT_FALSE(platform::imaging::PictureSizeAllowed(1024, 1024, 17));
}

TEST(ImagingDecode, PngWriterRoundTrip) {
    const uint32_t pixels[2] = {0x80112233, 0xFF445566};
    Bytes png;
    // The pixels are read as 32-bit values in the form 0xAARRGGBB, so decoding must return the
    // same value.
    ASSERT_TRUE(platform::imaging::EncodePng(reinterpret_cast<const uint8_t*>(pixels), 2, 1, 8, true, png));
    Picture p = Decode(png, ImageFormat::Png);
    EXPECT_EQ(p.PixelBgra(0, 0, 0), 0x80112233u);
    ASSERT_TRUE(platform::imaging::EncodePng(reinterpret_cast<const uint8_t*>(pixels), 2, 1, 8, false, png));
    Picture opaque = Decode(png, ImageFormat::Png);
    EXPECT_FALSE(opaque.AlphaValid());
    // Without alpha, the 0x80 is dropped and the pixel reads back as opaque.
    EXPECT_EQ(opaque.PixelBgra(0, 0, 0), 0xFF112233u);
}
