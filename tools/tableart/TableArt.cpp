/*
 * Builds every picture the table loads by name, as encoded file bytes with relative paths, and
 * writes them below the program folder. Drawing helpers paint shapes and text onto ArtCanvas
 * pictures. ArtSet flattens each picture against its colour key, picks the BMP, PNG or PPS encoder
 * from the file name's extension, and appends the result to the caller's list. MakeTableArt fills
 * the "Common" folder first and then one folder per table style. WriteTableArt then writes only
 * the files whose bytes differ from what is on disk, and writes a default game ini only if none
 * exists.
 */
#include "tools/tableart/TableArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/Gbk.h"
#include "platform/imaging/PngWriter.h"
#include "table/MJTile.h"
#include "tools/ppswriter/PpsWriter.h"
#include "tools/tableart/ArtCanvas.h"
#include "tools/tableart/TablePlaces.h"
#include "tools/tableart/TileArt.h"

namespace tableart {

namespace {

// Colour keys as the table passes them (0x00BBGGRR).
constexpr uint32_t kMagenta = 0xff00ff;
constexpr uint32_t kDiceKey = 0xff0000;
constexpr uint32_t kDigitKey = 0x00ff00;

// Swaps the red and blue bytes, turning 0x00BBGGRR into the canvas's 0x00RRGGBB order so that it
// can be compared with pixels: 0x123456 becomes 0x563412, and kDiceKey 0xff0000 becomes 0x0000ff.
uint32_t KeyToRgb(uint32_t colourRef) {
    return ((colourRef & 0xFF) << 16) | (colourRef & 0xFF00) | ((colourRef >> 16) & 0xFF);
}

// ---- encoders ---------------------------------------------------------

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    // Little-endian, low byte first, as every BMP header field is stored.
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// 24-bit, bottom-up rows padded to four bytes.
std::vector<uint8_t> EncodeBmp(const ArtCanvas& c) {
    // Each row is padded to a multiple of four bytes. A 954-pixel dice strip needs 2862 bytes, and
    // (2862 + 3) & ~3 gives 2864.
    int rowBytes = (c.Width() * 3 + 3) & ~3;
    uint32_t imageSize = static_cast<uint32_t>(rowBytes) * c.Height();
    std::vector<uint8_t> out = {'B', 'M'};
    // The file size is the 14-byte file header plus the 40-byte info header, which is where the 54
    // comes from, plus the pixel rows. The next fields are reserved 0, pixel offset 54, info
    // header size 40, width, and a positive height, which marks the rows as bottom-up.
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, c.Width());
    Put32(out, c.Height());
    // One plane and 24 bits per pixel, no compression, the image size, 2835 pixels per metre on
    // both axes, and zero palette counts.
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // Writes the last canvas row first, because a positive BMP height means bottom-up storage.
    for (int y = c.Height() - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < c.Width(); ++x) {
            uint32_t p = c.At(x, y);
            // The canvas pixel is 0xAARRGGBB, so taking the low byte first gives the blue, green,
            // red order that BMP stores. Alpha is dropped.
            out.push_back(p & 0xFF);
            out.push_back((p >> 8) & 0xFF);
            out.push_back((p >> 16) & 0xFF);
        }
        // Zero-fills the row out to its padded length. With the 2864-byte example above, that adds
        // two bytes after 2862.
        out.resize(start + rowBytes, 0);
    }
    return out;
}

// With an alpha channel that makes the key's pixels transparent: a PNG
// carries its own transparency, whatever key the table names for it.
std::vector<uint8_t> EncodePngFile(const ArtCanvas& c, uint32_t colourRef) {
    // A pixel whose RGB equals the key becomes the key itself, whose top byte is zero, so it ends
    // fully transparent. Every other pixel is forced to alpha 0xFF, whatever alpha it had.
    const uint32_t key = KeyToRgb(colourRef);
    std::vector<uint32_t> pixels(c.Pixels());
    for (uint32_t& p : pixels)
        p = (p & 0xFFFFFF) == key ? key : (p | 0xFF000000);
    std::vector<uint8_t> out;
    // On a little-endian machine the 0xAARRGGBB words lie in memory as B, G, R, A bytes, with a
    // stride of four bytes per pixel.
    platform::imaging::EncodePng(reinterpret_cast<const uint8_t*>(pixels.data()), c.Width(), c.Height(),
                                 c.Width() * 4, true, out);
    return out;
}

// True colour, zlib-packed frames of one size, with an alpha plane: the
// engine keys only pictures without a palette, and a ".pps" always has one,
// so the key's pixels are made transparent here.
std::vector<uint8_t> EncodePps(const std::vector<ArtCanvas>& frames, uint32_t colourRef, DWORD duration) {
    PpsPicture picture;
    picture.nMode = 6;
    // The durations flag is set only for animations. A single frame leaves it off, even though
    // every frame still gets a duration.
    picture.dwFlags = IMG_TRANSPARENT | IMG_ALPHA | (frames.size() > 1 ? IMG_DURATIONS : 0);
    // Width and height come from the first frame, so frames must not be empty, and every frame is
    // expected to have this size.
    picture.wWidth = static_cast<WORD>(frames.front().Width());
    picture.wHeight = static_cast<WORD>(frames.front().Height());
    picture.dwKeyValue = colourRef;
    const uint32_t key = KeyToRgb(colourRef);
    for (const ArtCanvas& c : frames) {
        PpsFrameData frame;
        frame.wFlags = PPS_FRAME_ZLIB | PPS_FRAME_ALPHA;
        frame.dwDuration = duration;
        // Each pixel becomes four bytes, B, G, R, then alpha. Alpha is 0 where the RGB matches the
        // key and 0xFF everywhere else.
        for (uint32_t p : c.Pixels()) {
            frame.pixels.push_back(p & 0xFF);
            frame.pixels.push_back((p >> 8) & 0xFF);
            frame.pixels.push_back((p >> 16) & 0xFF);
            frame.pixels.push_back((p & 0xFFFFFF) == key ? 0 : 0xFF);
        }
        picture.frames.push_back(std::move(frame));
    }
    return WritePps(picture);
}

// ---- the collection ---------------------------------------------------

class ArtSet {
public:
    // Keeps a reference to the caller's vector, so that vector must outlive the set. Every Add
    // appends to it in call order.
    explicit ArtSet(std::vector<ArtFile>& files) : m_files(files) {}

    // name: the file name as the table registers it (GBK source literal).
    void Add(const std::string& folder, const std::string& name, const ArtCanvas& picture, uint32_t key = kMagenta) {
        AddFrames(folder, name, {picture}, key);
    }
    void AddFrames(const std::string& folder, const std::string& name, const std::vector<ArtCanvas>& frames,
                   uint32_t key = kMagenta, DWORD duration = 100) {
        // Each frame is flattened against the key's RGB before encoding, so encoders see the key
        // colour wherever the flattening leaves it.
        std::vector<ArtCanvas> flat;
        for (const ArtCanvas& c : frames)
            flat.push_back(c.Flatten(KeyToRgb(key)));
        ArtFile file;
        // The stored path is "skins/<folder>/<name>", still in GBK. WriteTableArt converts it to
        // UTF-8 only when it builds the disk path.
        file.path = "skins/" + folder + "/" + name;
        file.colourKey = key;
        // The extension is everything from the last dot. A name without a dot makes substr throw
        // std::out_of_range.
        std::string ext = name.substr(name.rfind('.'));
        // BMP and PNG keep only the first frame. Any other extension, ".pps" included, goes to the
        // PPS encoder with all frames.
        if (ext == ".bmp")
            file.bytes = EncodeBmp(flat.front());
        else if (ext == ".png")
            file.bytes = EncodePngFile(flat.front(), key);
        else
            file.bytes = EncodePps(flat, key, duration);
        m_files.push_back(std::move(file));
    }

private:
    std::vector<ArtFile>& m_files;
};

// ---- small pictures ---------------------------------------------------

// The control bar's picture buttons: 3 pixels between two of them (the first
// then stays 2 pixels from the screen's left edge).
constexpr int kPictureButtonWidth = controlbar::kPictureButtonXs[1] - controlbar::kPictureButtonXs[0] - 3;
constexpr int kPictureButtonHeight = 24;

// Canvas colours are 0xAARRGGBB with full alpha, unlike the 0x00BBGGRR keys above.
const uint32_t kGold = 0xFFE8B830;
const uint32_t kWhite = 0xFFFFFFFF;
const uint32_t kInk = 0xFF1B1B24;
const uint32_t kSealRed = 0xFFC8201E;
const uint32_t kPaper = 0xFFFBF3E0;

// A rounded plate with a centred label.
ArtCanvas Plate(const ArtFonts& fonts, int w, int h, const std::u32string& text, uint32_t fill, uint32_t textColour,
                double radius = -1) {
    ArtCanvas c(w, h);
    // A negative radius means "derive it": a 30-pixel-high plate gets radius 9.
    if (radius < 0)
        radius = h * 0.3;
    // The outer shape in the shaded fill forms a one-pixel edge around the inner plate. The inner
    // gradient's amount runs from 0.2 at the top to -0.1 at the bottom.
    c.Fill(RoundRect(0, 0, w, h, radius), Shade(fill, -0.4));
    c.FillShaded(RoundRect(1, 1, w - 1, h - 1, std::max(0.0, radius - 1)),
                 [&](double, double y) { return Shade(fill, 0.3 * (1 - y / h) - 0.1); });
    // An empty label leaves a bare plate. For an 81 x 30 plate the text box is x 9, y 4.8, 63 wide
    // and 20.4 high.
    if (!text.empty())
        fonts.sans.DrawFitted(c, text, h * 0.3, h * 0.16, w - h * 0.6, h * 0.68, textColour);
    return c;
}

// The four frames of a picture button: normal, hot, pressed, disabled.
std::vector<ArtCanvas> ButtonFrames(const ArtFonts& fonts, int w, int h, const std::u32string& text, uint32_t fill) {
    // Hot and pressed shade the same fill by +0.25 and -0.25. Disabled ignores the fill and uses
    // fixed greys.
    return {Plate(fonts, w, h, text, fill, kWhite), Plate(fonts, w, h, text, Shade(fill, 0.25), 0xFFFFF3B0),
            Plate(fonts, w, h, text, Shade(fill, -0.25), 0xFFE0E0E0), Plate(fonts, w, h, text, 0xFF8A8A8A, 0xFFC8C8C8)};
}

// A seal stamp: its text in a red border on paper, so that the red reads on
// every cloth.
ArtCanvas Seal(const ArtFonts& fonts, int w, int h, const std::u32string& text) {
    ArtCanvas c(w, h);
    // The border thickness is 7% of the shorter side, but never below 2. A 68 x 68 seal gets 4.76.
    double t = std::max(2.0, std::min(w, h) * 0.07);
    c.Fill(RoundRect(1 + t, 1 + t, w - 1 - t, h - 1 - t, t), kPaper);
    // The red border is the outer rounded rectangle minus the paper area, so it does not cover the
    // paper.
    c.Fill(Minus(RoundRect(1, 1, w - 1, h - 1, t * 1.5), RoundRect(1 + t, 1 + t, w - 1 - t, h - 1 - t, t)), kSealRed);
    fonts.serif.DrawFitted(c, text, 2.2 * t, 2 * t, w - 4.4 * t, h - 4 * t, kSealRed, std::min(w, h) * 0.05);
    return c;
}

// One die face of the given size, value 1-6, turned by angle (radians).
void PaintDie(ArtCanvas& c, double cx, double cy, double size, int value, double angle, uint32_t body,
              uint32_t pips) {
    // Maps die-local coordinates, in units of size, to canvas coordinates by scaling, then
    // rotating by angle about (cx, cy).
    auto at = [&](double u, double v) {
        double x = u * size, y = v * size;
        return std::make_pair(cx + x * std::cos(angle) - y * std::sin(angle), cy + x * std::sin(angle) + y * std::cos(angle));
    };
    // The body is an octagon: a square of half-side 0.5 whose corners are cut at 0.42.
    double h = 0.5, r = 0.42;
    // Shadow, body with cut corners, then the pips.
    std::vector<std::pair<double, double>> outline;
    for (auto [u, v] : std::vector<std::pair<double, double>>{{-r, -h}, {r, -h}, {h, -r}, {h, r}, {r, h}, {-r, h}, {-h, r}, {-h, -r}})
        outline.push_back(at(u, v));
    std::vector<std::pair<double, double>> shadow;
    // The shadow is the outline offset by 6% of size right and 8% down, drawn first so the body
    // covers most of it.
    for (auto [x, y] : outline)
        shadow.push_back({x + size * 0.06, y + size * 0.08});
    c.Fill(Polygon(shadow), 0x60000000);
    c.Fill(Polygon(outline), Shade(body, -0.25));
    std::vector<std::pair<double, double>> inner;
    // The inner face is the outline shrunk to 92% toward the centre. That leaves a rim of the
    // shaded body colour.
    for (auto [x, y] : outline)
        inner.push_back({cx + (x - cx) * 0.92, cy + (y - cy) * 0.92});
    c.Fill(Polygon(inner), body);
    // Pip positions per value, in die units. The index is value - 1, so value must be 1 to 6.
    static const std::vector<std::pair<double, double>> kPips[6] = {
        {{0, 0}},
        {{-0.22, -0.22}, {0.22, 0.22}},
        {{-0.24, -0.24}, {0, 0}, {0.24, 0.24}},
        {{-0.22, -0.22}, {0.22, -0.22}, {-0.22, 0.22}, {0.22, 0.22}},
        {{-0.24, -0.24}, {0.24, -0.24}, {0, 0}, {-0.24, 0.24}, {0.24, 0.24}},
        {{-0.22, -0.26}, {0.22, -0.26}, {-0.22, 0}, {0.22, 0}, {-0.22, 0.26}, {0.22, 0.26}},
    };
    // Faces 1 and 4 get red pips. The single pip of a 1 is larger, radius 0.15 of size against
    // 0.085.
    uint32_t colour = value == 1 || value == 4 ? kSealRed : pips;
    double pr = value == 1 ? 0.15 : 0.085;
    for (auto [u, v] : kPips[value - 1]) {
        auto [x, y] = at(u, v);
        c.Fill(Disc(x, y, pr * size), colour);
    }
}

// A dice roll: eight tumbling frames, then the die at rest on its value.
ArtCanvas DiceStrip(int value, int variant) {
    constexpr int kW = 106, kH = 99, kFrames = 9;
    ArtCanvas strip(kW * kFrames, kH);
    // The seed depends only on value and variant, so every run gives the same strip. Value 3,
    // variant 1 seeds 101.
    ArtRandom random(static_cast<uint32_t>(value * 31 + variant * 7 + 1));
    for (int f = 0; f < kFrames; ++f) {
        bool last = f == kFrames - 1;
        double t = f / double(kFrames - 1);
        // The tumbling frames bounce by |sin| over 2.5 half-turns, up to 22 pixels. The last frame
        // rests with no bounce, jitter or angle, at size 52.
        double bounce = last ? 0 : std::abs(std::sin(t * M_PI * 2.5)) * 22;
        // Within a tumbling frame the random calls come in a fixed order: x jitter, face, angle,
        // size. The ternaries skip every call in the last frame, so changing that order changes
        // every strip.
        double cx = f * kW + kW / 2.0 + (last ? 0 : (random.Unit() - 0.5) * 16);
        double cy = kH / 2.0 + 8 - bounce;
        int face = last ? value : static_cast<int>(random.Next() % 6) + 1;
        double angle = last ? 0 : (random.Unit() - 0.5) * 1.6;
        double size = last ? 52 : 46 + random.Unit() * 8;
        PaintDie(strip, cx, cy, size, face, angle, variant == 0 ? kWhite : 0xFFFFF0D8, kInk);
    }
    return strip;
}

// Six resting faces of 40 x 40 side by side.
ArtCanvas DiceFaces(uint32_t body) {
    ArtCanvas c(240, 40);
    for (int v = 1; v <= 6; ++v)
        PaintDie(c, (v - 1) * 40 + 19.5, 19, 33, v, 0, body, kInk);
    return c;
}

// Digits 0-9, each w wide.
ArtCanvas DigitStrip(const ArtFonts& fonts, int w, int h, uint32_t colour) {
    ArtCanvas c(w * 10, h);
    const char32_t* digits = U"0123456789";
    for (int d = 0; d < 10; ++d) {
        // Each digit is drawn twice in the same cell: first in a half-shaded colour with the
        // larger final argument, then in the colour itself on top.
        fonts.sans.DrawFitted(c, std::u32string(1, digits[d]), d * w + 1, 1, w - 2, h - 2, Shade(colour, -0.5), 1.2);
        fonts.sans.DrawFitted(c, std::u32string(1, digits[d]), d * w + 1, 1, w - 2, h - 2, colour, 0.2);
    }
    return c;
}

// A speech bubble for a chat line, which the table writes on it in white:
// dark slate inside a light rim.
ArtCanvas Bubble(int direction) {
    // direction: 0 tail at the left, 1 up, 2 right, 3 down.
    constexpr uint32_t kRim = 0xFFE8E2D0;
    constexpr uint32_t kInside = 0xFF2F3B4A;
    ArtCanvas c(tableart::chatbubble::kWidth, tableart::chatbubble::kHeight);
    // The body spans 14..173 by 14..130, leaving 14 pixels on each side for the tail to reach the
    // canvas edge.
    double l = 14, t = 14, r = 173, b = 130;
    std::vector<std::pair<double, double>> tail;
    // Any direction other than 0 to 2 gets the downward tail.
    switch (direction) {
    case 0: tail = {{l + 1, 60}, {1, 72}, {l + 1, 84}}; break;
    case 1: tail = {{80, t + 1}, {93, 1}, {106, t + 1}}; break;
    case 2: tail = {{r - 1, 60}, {186, 72}, {r - 1, 84}}; break;
    default: tail = {{80, b - 1}, {93, 143}, {106, b - 1}}; break;
    }
    c.Fill(RoundRect(l, t, r, b, 18), kRim);
    c.Fill(Polygon(tail), kRim);
    // The dark inside is inset 2 pixels, so the rim shows as a 2-pixel border.
    c.Fill(RoundRect(l + 2, t + 2, r - 2, b - 2, 16), kInside);
    std::vector<std::pair<double, double>> inner;
    // The inner tail is pushed 2.5 pixels toward the body along the tail's axis, so the rim also
    // outlines the tail's tip.
    for (auto [x, y] : tail)
        inner.push_back({x + (direction == 0 ? 2.5 : direction == 2 ? -2.5 : 0),
                         y + (direction == 1 ? 2.5 : direction == 3 ? -2.5 : 0)});
    c.Fill(Polygon(inner), kInside);
    return c;
}

// Felt with a faint woven lattice, lighter toward the middle. No noise: the
// cloth is most of every screen, and plain areas keep pictures of the table
// small.
ArtCanvas Cloth(const TableStyle& style) {
    ArtCanvas c(744, 710, Opaque(style.cloth));
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            // Light falls off with the square of the distance from (372, 330) and is floored to
            // sixteenths. At the centre 0.12 × 16 = 1.92 gives 1/16. At (0, 330), 0.12 - 0.3 ×
            // 0.784 gives -0.115, which floors to -2/16.
            double dx = (x - 372) / 420.0, dy = (y - 330) / 400.0;
            // Light in steps of a sixteenth, so that large areas share a colour.
            double light = std::floor((0.12 - 0.3 * (dx * dx + dy * dy)) * 16) / 16;
            // Two sets of diagonal lines every 48 pixels. Adding 4800 keeps x - y non-negative for
            // every pixel of this canvas.
            bool lattice = ((x + y) % 48 == 0) || ((x - y + 4800) % 48 == 0);
            c.Set(x, y, Shade(lattice ? Opaque(style.clothPattern) : Opaque(style.cloth), light));
        }
    return c;
}

ArtCanvas ClockFace(const TableStyle& style) {
    ArtCanvas c(65, 65);
    c.Fill(Disc(32.5, 32.5, 32), Shade(style.panel, -0.3));
    c.FillShaded(Disc(32.5, 32.5, 30), [&](double, double y) { return Shade(style.panelLight, 0.3 - y / 130); });
    c.Fill(Disc(32.5, 32.5, 25), 0xFFFBF7EA);
    // Angle k·π/6 runs clockwise from the top, with x = sin and y = -cos. Every third mark, k = 0,
    // 3, 6 or 9, starts at radius 18 instead of 21 and is thicker.
    for (int k = 0; k < 12; ++k) {
        double a = k * M_PI / 6;
        double r0 = k % 3 == 0 ? 18 : 21;
        c.Fill(Capsule(32.5 + std::sin(a) * r0, 32.5 - std::cos(a) * r0, 32.5 + std::sin(a) * 23.5,
                       32.5 - std::cos(a) * 23.5, k % 3 == 0 ? 1.3 : 0.8),
               kInk);
    }
    return c;
}

ArtCanvas ClockHand() {
    ArtCanvas c(56, 56);
    // The pivot disc sits at the canvas centre, so turning the picture about its centre turns the
    // hand about the pivot.
    c.Fill(Polygon({{28, 8}, {31, 28}, {28, 34}, {25, 28}}), kSealRed);
    c.Fill(Disc(28, 28, 3.2), kInk);
    return c;
}

ArtCanvas BarPiece(const TableStyle& style, int w, int h, int piece) {
    // piece: 0 left cap, 1 middle, 2 right cap.
    ArtCanvas c(w, h);
    // The rounded rectangle runs 20 pixels past the canvas on each side that must join a
    // neighbour. Only a cap's outer corners are then rounded, and the middle piece has no rounded
    // corners.
    double l = piece == 0 ? 0 : -20, r = piece == 2 ? w : w + 20;
    c.Fill(RoundRect(l, 0, r, h, 10), Shade(style.panel, -0.45));
    c.FillShaded(RoundRect(l + 2, 2, r - 2, h - 2, 8),
                 [&](double, double y) { return Shade(style.panel, 0.35 * (1 - y / h) - 0.05); });
    c.Fill(Rect(std::max(l + 8, 0.0), 3, std::min(r - 8, double(w)), 5), Shade(style.panelLight, 0.2));
    return c;
}

// ---- the folders ------------------------------------------------------

void MakeCommon(const ArtFonts& fonts, ArtSet& set) {
    const std::string f = "Common";
    // Strips 1 to 6 are values 1 to 6 with the white body. Strips 7 to 12 repeat them with the
    // cream body: i = 8 gives value 2, variant 1.
    for (int i = 1; i <= 12; ++i)
        set.Add(f, "dice" + std::to_string(i) + ".bmp", DiceStrip((i - 1) % 6 + 1, (i - 1) / 6), kDiceKey);
    set.Add(f, "start.bmp", Plate(fonts, 81, 30, U"开始", 0xFFD2691E, kWhite));
    set.Add(f, "AskKanPai.bmp", Plate(fonts, 71, 25, U"看牌", 0xFF2E7D9A, kWhite));
    {
        // Ten 8-pixel cells, keyed on green rather than magenta.
        ArtCanvas digits(80, 17);
        const char32_t* d = U"0123456789";
        for (int k = 0; k < 10; ++k)
            fonts.sans.DrawFitted(digits, std::u32string(1, d[k]), k * 8, 1, 8, 15, 0xFFB01818, 0.4);
        set.Add(f, "clock_digit.bmp", digits, kDigitKey);
    }
    {
        // Four wind discs at a pitch of 59 pixels, centred at 29.5 + 59k.
        ArtCanvas winds(236, 61);
        const std::u32string names[4] = {U"东", U"南", U"西", U"北"};
        for (int k = 0; k < 4; ++k) {
            double cx = k * 59 + 29.5;
            winds.Fill(Disc(cx, 30.5, 28), 0xFF7A4A18);
            winds.FillShaded(Disc(cx, 30.5, 26), [&](double, double y) { return Shade(kGold, 0.3 - y / 90); });
            fonts.serif.DrawFitted(winds, names[k], cx - 17, 13.5, 34, 34, 0xFF5A1A0A, 0.8);
        }
        set.Add(f, "dnxb.png", winds);
    }
    {
        // Six 30-pixel slots. Slot 0 is the dealer mark, slot 2 the note, slots 3 to 5 the
        // labelled icons, and slot 1 stays empty.
        ArtCanvas buff(180, 30);
        auto icon = [&](int k, uint32_t fill) {
            buff.Fill(Disc(k * 30 + 15, 15, 14), Shade(fill, -0.4));
            buff.FillShaded(Disc(k * 30 + 15, 15, 12.5), [&](double, double y) { return Shade(fill, 0.3 - y / 60); });
        };
        icon(0, kSealRed);
        fonts.serif.DrawFitted(buff, U"庄", 6, 6, 18, 18, kWhite, 0.6);
        icon(2, 0xFF2E7D9A);  // music: a note
        buff.Fill(Ellipse(70.5, 20, 3.6, 2.8), kWhite);
        buff.Fill(Ellipse(79.5, 18, 3.6, 2.8), kWhite);
        buff.Fill(Rect(73, 8, 74.6, 20), kWhite);
        buff.Fill(Rect(82, 6, 83.6, 18), kWhite);
        buff.Fill(Polygon({{73, 8}, {83.6, 6}, {83.6, 9}, {73, 11}}), kWhite);
        const std::u32string labels[3] = {U"肤", U"序", U"托"};
        const uint32_t fills[3] = {0xFF8A3AA8, 0xFF3A8A3A, 0xFFD2781E};
        for (int k = 0; k < 3; ++k) {
            icon(3 + k, fills[k]);
            fonts.sans.DrawFitted(buff, labels[k], (3 + k) * 30 + 7, 7, 16, 16, kWhite, 0.3);
        }
        set.Add(f, "buff.bmp", buff);
    }
    {
        ArtCanvas arrow(24, 14);
        arrow.Fill(Polygon({{1, 1}, {23, 1}, {12, 13}}), 0xFF7A4A18);
        arrow.Fill(Polygon({{4, 2.5}, {20, 2.5}, {12, 11}}), kGold);
        set.Add(f, "arrowhead.bmp", arrow);
    }
    {
        // The auto-play animation recolours the pure red of its text.
        ArtCanvas autoplay(128, 40);
        autoplay.Fill(RoundRect(0, 0, 128, 40, 12), 0xFF30303A);
        autoplay.Fill(RoundRect(2, 2, 126, 38, 10), 0xFFF0E8D0);
        fonts.sans.DrawFitted(autoplay, U"托管中", 10, 6, 108, 28, 0xFFFF0000, 0.8);
        set.Add(f, "Autoplay.bmp", autoplay);
    }
    {
        ArtCanvas hu(120, 120);
        hu.Fill(Disc(60, 60, 58), 0xFF8A1010);
        hu.FillShaded(Disc(60, 60, 54), [&](double, double y) { return Shade(kSealRed, 0.25 - y / 240); });
        hu.Fill(Ring(60, 60, 49, 46), kGold);
        fonts.serif.DrawFitted(hu, U"胡", 26, 26, 68, 68, kGold, 1.5);
        set.Add(f, "hu.bmp", hu);
    }
    {
        ArtCanvas note(240, 160);
        note.Fill(RoundRect(0, 0, 240, 160, 10), 0xFF6A4A22);
        note.FillShaded(RoundRect(3, 3, 237, 157, 8), [&](double, double y) { return Shade(0xFFF3E6C4, 0.1 - y / 800); });
        for (int k = 0; k < 5; ++k)
            note.Fill(Rect(16, 40 + k * 22, 224, 41 + k * 22), 0xFFD8C8A0);
        set.Add(f, "note.bmp", note);
    }
    {
        // A gloved hand pointing down: cuff, palm, folded fingers, thumb and
        // the index finger; each shape outlined, then filled.
        ArtCanvas hand(40, 48);
        // The whole hand is outlined before any shape is filled. That way one shape's outline
        // never lands on another shape's fill.
        uint32_t skin = 0xFFFFFFFF, line = 0xFF3A3A48, cuff = 0xFF3A6AC8;
        std::vector<Shape> shapes = {RoundRect(9, 8, 31, 31, 7), Capsule(10, 15, 5, 25, 3.2),
                                     Disc(14, 30, 3.6), Disc(21, 31, 3.6), Disc(27.5, 30, 3.4),
                                     Capsule(18, 30, 18, 44, 3.4)};
        for (const Shape& shape : shapes) {
            Shape wider = shape;
            wider.left -= 1.4;
            wider.top -= 1.4;
            wider.right += 1.4;
            wider.bottom += 1.4;
            // Widens a shape by testing nine points up to 1.3 pixels away. The bounds grow by 1.4
            // so those extra pixels are visited.
            wider.inside = [shape](double x, double y) {
                for (double dx : {-1.3, 0.0, 1.3})
                    for (double dy : {-1.3, 0.0, 1.3})
                        if (shape.inside(x + dx, y + dy))
                            return true;
                return false;
            };
            hand.Fill(wider, line);
        }
        for (const Shape& shape : shapes)
            hand.Fill(shape, skin);
        // The cuff is drawn last, over the top of the palm.
        hand.Fill(RoundRect(7, 1, 33, 10, 3), line);
        hand.Fill(RoundRect(8.3, 2.3, 31.7, 8.7, 2), cuff);
        set.Add(f, "hand.png", hand);
    }
    {
        ArtCanvas sparks(100, 20);
        const uint32_t colours[5] = {0xFFFFF2A0, 0xFFFFD040, 0xFFFFFFFF, 0xFFA0E0FF, 0xFFFFE070};
        for (int k = 0; k < 5; ++k) {
            double cx = k * 20 + 10;
            // A four-pointed star in each 20-pixel cell, with long points up and down and side
            // points 9 pixels out.
            sparks.Fill(Polygon({{cx, 1}, {cx + 2.5, 7.5}, {cx + 9, 10}, {cx + 2.5, 12.5}, {cx, 19}, {cx - 2.5, 12.5},
                                 {cx - 9, 10}, {cx - 2.5, 7.5}}),
                        colours[k]);
        }
        set.Add(f, "partical.png", sparks);
    }
    // The product's sprites.
    set.Add(f, "准备.pps", Plate(fonts, 76, 32, U"准备", 0xFF2E8B3A, kWhite));
    {
        ArtCanvas panel(102, 87);
        panel.Fill(RoundRect(0, 0, 102, 87, 10), 0xFF6A3A12);
        panel.FillShaded(RoundRect(2, 2, 100, 85, 8), [&](double, double y) { return Shade(kGold, 0.2 - y / 180); });
        panel.Fill(RoundRect(30, 14, 100, 74, 5), 0xFF5A2A0A);
        fonts.serif.DrawFitted(panel, U"财", 5, 14, 22, 26, kSealRed, 0.8);
        fonts.serif.DrawFitted(panel, U"神", 5, 46, 22, 26, kSealRed, 0.8);
        set.Add(f, "JokerObject.bmp", panel);
    }
    {
        ArtCanvas offline = Plate(fonts, 60, 40, U"断线", 0xFF6A6A72, kWhite, 8);
        // A translucent red slash from bottom-left to top-right across the plate.
        offline.Fill(Capsule(6, 34, 54, 6, 2.2), 0xE0E02020);
        set.Add(f, "DuanXian.bmp", offline);
    }
    set.AddFrames(f, "确定.pps", ButtonFrames(fonts, 72, 28, U"确定", 0xFF2E7D4A));
    set.AddFrames(f, "开始.pps", ButtonFrames(fonts, 80, 32, U"开始", 0xFFD2691E));
    set.Add(f, "胡图章.pps", Seal(fonts, 68, 68, U"胡"));
    // The dealer stamps are shown at 58 x 26: drawn in that shape, then
    // stretched to the 80 x 68 the table reads.
    set.Add(f, "二老庄.pps", Seal(fonts, 80, 36, U"二老庄").Scaled(80, 68));
    set.Add(f, "三老庄.pps", Seal(fonts, 80, 36, U"三老庄").Scaled(80, 68));
    {
        ArtCanvas unit(25, 20);
        fonts.sans.DrawFitted(unit, U"两", 3, 1, 19, 18, Shade(kGold, -0.5), 1.2);
        fonts.sans.DrawFitted(unit, U"两", 3, 1, 19, 18, kGold, 0.3);
        set.Add(f, "两.pps", unit);
    }
    set.Add(f, "数字1.pps", DigitStrip(fonts, 14, 20, kGold));
    {
        ArtCanvas frame(95, 115);
        // The frame is a rounded ring: the outer rectangle minus an 8-pixel inset, with a gradient
        // band inside it.
        frame.Fill(Minus(RoundRect(0, 0, 95, 115, 12), RoundRect(8, 8, 87, 107, 6)), 0xFF7A4A18);
        frame.FillShaded(Minus(RoundRect(2, 2, 93, 113, 10), RoundRect(6, 6, 89, 109, 6)),
                         [&](double, double y) { return Shade(kGold, 0.3 - y / 230); });
        set.Add(f, "底框.pps", frame);
    }
    const std::pair<const char*, std::u32string> tools[4] = {
        {"音乐.pps", U"音乐"}, {"换肤.pps", U"换肤"}, {"托管.pps", U"托管"}, {"截图.pps", U"截图"}};
    // The four tool buttons share the same width, derived from the control bar's button positions.
    for (const auto& [file, label] : tools)
        set.AddFrames(f, file, ButtonFrames(fonts, kPictureButtonWidth, kPictureButtonHeight, label, 0xFF3A5A8A));
    set.Add(f, "托管中.pps", Plate(fonts, 140, 44, U"托管中", 0xFFB03A2A, kWhite, 14));
    const char* bubbles[4] = {"chatleft.png", "chatup.png", "chatright.png", "chatbottom.png"};
    for (int k = 0; k < 4; ++k)
        set.Add(f, bubbles[k], Bubble(k));
    // Two face sheets in the same two body colours as the dice strip variants.
    set.Add(f, "dice1.png", DiceFaces(kWhite));
    set.Add(f, "dice2.png", DiceFaces(0xFFFFF0D8));
}

// The wild-tile draw effect: golden rings and sparks that grow and fade.
std::vector<ArtCanvas> WildTileEffect(int w, int h) {
    std::vector<ArtCanvas> frames;
    constexpr int kFrames = 10;
    for (int f = 0; f < kFrames; ++f) {
        ArtCanvas c(w, h);
        // t runs 0.1 to 1.0 over the ten frames. The radius grows to 48% of the shorter side, and
        // alpha falls from 242 to 127.
        double t = (f + 1) / double(kFrames);
        double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.48 * t;
        uint32_t alpha = static_cast<uint32_t>(255 * (1 - 0.5 * t));
        c.Fill(Ring(cx, cy, r, std::max(0.0, r - 4)), Argb(alpha, 0xFFD040));
        c.Fill(Ring(cx, cy, r * 0.6, std::max(0.0, r * 0.6 - 3)), Argb(alpha, 0xFFF2A0));
        for (int k = 0; k < 8; ++k) {
            // The eight sparks turn by t radians per unit of t, so they drift as the rings grow.
            double a = k * M_PI / 4 + t;
            double sx = cx + std::cos(a) * r * 0.85, sy = cy + std::sin(a) * r * 0.85;
            c.Fill(Polygon({{sx, sy - 5}, {sx + 1.5, sy - 1.5}, {sx + 5, sy}, {sx + 1.5, sy + 1.5}, {sx, sy + 5},
                            {sx - 1.5, sy + 1.5}, {sx - 5, sy}, {sx - 1.5, sy - 1.5}}),
                   0xFFFFFFFF);
        }
        frames.push_back(c);
    }
    return frames;
}

// Five labelled claim discs and a sixth cancel disc marked with a cross, in 40-pixel cells. fills
// has six entries, and the k < 5 test keeps labels, which has five, in range.
ArtCanvas ClaimButtons(const ArtFonts& fonts, const TableStyle& style) {
    ArtCanvas c(240, 40);
    const std::u32string labels[5] = {U"碰", U"杠", U"吃", U"胡", U"过"};
    const uint32_t fills[6] = {0xFF2E7D4A, 0xFF2A5CB0, 0xFFD2781E, kSealRed, 0xFF6A6A72, 0xFF6A6A72};
    for (int k = 0; k < 6; ++k) {
        double cx = k * 40 + 20;
        c.Fill(Disc(cx, 20, 19), Shade(style.panel, -0.5));
        c.FillShaded(Disc(cx, 20, 17.5), [&](double, double y) { return Shade(fills[k], 0.35 - y / 70); });
        if (k < 5) {
            fonts.serif.DrawFitted(c, labels[k], cx - 11, 9, 22, 22, kWhite, 0.8);
        } else {  // cancel
            c.Fill(Capsule(cx - 8, 12, cx + 8, 28, 2.4), kWhite);
            c.Fill(Capsule(cx - 8, 28, cx + 8, 12, 2.4), kWhite);
        }
    }
    return c;
}

// A box of the settlement panel: darker than the body, framed by a rule.
void PanelBox(ArtCanvas& c, double left, double top, double right, double bottom, uint32_t fill, uint32_t rule) {
    // The rule colour fills the whole rectangle, and the fill covers all but its outer pixel,
    // giving a one-pixel frame.
    c.Fill(Rect(left, top, right, bottom), rule);
    c.Fill(Rect(left + 1, top + 1, right - 1, bottom - 1), fill);
}

// The settlement panel. The table writes white and orange text on it, so the
// body is dark: the head lines in one box, the chair rows in another with
// every other row banded and rules between the rows, clear of their text.
ArtCanvas Settlement(const ArtFonts& fonts, const TableStyle& style) {
    using namespace settlement;
    const uint32_t body = Shade(style.panel, -0.45);
    const uint32_t box = Shade(style.panel, -0.62);
    const uint32_t band = Shade(style.panel, -0.5);
    // The rule colour mixes the box colour 45% of the way toward the style's light colour.
    const uint32_t rule = Mix(box, style.panelLight, 0.45);
    ArtCanvas c(kWidth, kHeight);
    c.Fill(RoundRect(0, 0, kWidth, kHeight, 14), Shade(style.panelLight, -0.2));
    c.FillShaded(RoundRect(3, 3, kWidth - 3, kHeight - 3, 12),
                 [&](double, double y) { return Shade(body, 0.12 - 0.3 * y / kHeight); });
    // The title plate: dark letters on the style's light colour.
    c.Fill(RoundRect(150, 6, 250, 38, 10), Shade(style.panelLight, -0.45));
    c.FillShaded(RoundRect(152, 8, 248, 36, 8),
                 [&](double, double y) { return Shade(style.panelLight, 0.25 - y / 120); });
    fonts.sans.DrawFitted(c, U"结算", 162, 11, 76, 22, Shade(style.panel, -0.6), 0.6);

    // The boxes start 8 pixels left of the text and are mirrored about the centre on the right.
    const double left = kTextLeft - 8, right = kWidth - left;
    PanelBox(c, left, kHeadTop - 7, right, kHeadBottom + 7, box, rule);
    // The row box runs from the rule above row 0 to one pixel past the rule below the last row.
    PanelBox(c, left, RuleY(0), right, RuleY(kRows) + 1, box, rule);
    // Odd rows, 1 and 3, are banded between their rule and the next, leaving the rule pixels
    // untouched.
    for (int row = 1; row < kRows; row += 2)
        c.Fill(Rect(left + 1, RuleY(row) + 1, right - 1, RuleY(row + 1)), band);
    // One-pixel rules only between rows. The box frame already forms the first and last.
    for (int row = 1; row < kRows; ++row)
        c.Fill(Rect(left + 1, RuleY(row), right - 1, RuleY(row) + 1), rule);
    return c;
}

void MakeStyle(const ArtFonts& fonts, const TableStyle& style, ArtSet& set) {
    const std::string f = style.name;
    // Supplies the own-hand tile size for the "1024" pictures, while the "800" ones use a fixed 42
    // x 60.
    MJTileGeometry g;
    set.Add(f, "TableCloth0.bmp", Cloth(style));
    set.Add(f, "mj_smallback0.bmp", WallBack(style, 0));
    set.Add(f, "mj_smallback1.bmp", WallBack(style, 1));
    set.Add(f, "mj_small0.bmp", WallFaces(fonts, style, 0));
    set.Add(f, "mj_small1.bmp", WallFaces(fonts, style, 1));
    set.Add(f, "mj_back0.bmp", LyingBack(style, 0));
    set.Add(f, "mj_back1.bmp", LyingBack(style, 1));
    set.Add(f, "mj_large1024.bmp", LargeFaces(fonts, style, g.ownWidth, g.ownHeight, false));
    set.Add(f, "mj_large800.bmp", LargeFaces(fonts, style, 42, 60, false));
    for (int pose = 0; pose < 4; ++pose)
        set.Add(f, "mj_middle" + std::to_string(pose) + ".bmp", MiddleFaces(fonts, style, pose, false));
    for (int k = 0; k < 3; ++k)
        set.Add(f, "mj_side" + std::to_string(k) + ".bmp", StandingSide(style, k));
    set.Add(f, "clock.bmp", ClockFace(style));
    set.Add(f, "clock_hand.bmp", ClockHand());
    {
        ArtCanvas mark(24, 24);
        mark.Fill(Disc(12, 12, 11.5), 0xFF8A1010);
        mark.Fill(Disc(12, 12, 10), kGold);
        fonts.serif.DrawFitted(mark, U"财", 5, 5, 14, 14, kSealRed, 0.5);
        set.Add(f, "mj_joker.bmp", mark);
    }
    set.Add(f, "PGCHG.png", ClaimButtons(fonts, style));
    const char* pieces[3] = {"left", "main", "right"};
    for (int k = 0; k < 3; ++k) {
        set.Add(f, std::string("frame0_") + pieces[k] + ".bmp", BarPiece(style, k == 1 ? 48 : 12, 52, k));
        set.Add(f, std::string("frame1_") + pieces[k] + ".bmp", BarPiece(style, k == 1 ? 36 : 10, 40, k));
    }
    set.Add(f, "joker_large1024.bmp", LargeFaces(fonts, style, g.ownWidth, g.ownHeight, true));
    set.Add(f, "joker_large800.bmp", LargeFaces(fonts, style, 42, 60, true));
    for (int pose = 0; pose < 4; ++pose)
        set.Add(f, "joker_middle" + std::to_string(pose) + ".bmp", MiddleFaces(fonts, style, pose, true));
    set.Add(f, "结算.pps", Settlement(fonts, style));
    // The effect animations run at 60 per frame instead of AddFrames' default 100.
    set.AddFrames(f, "财神动画.pps", WildTileEffect(90, 110), kMagenta, 60);
    set.AddFrames(f, "财神动画800.pps", WildTileEffect(72, 88), kMagenta, 60);
}

}  // namespace

std::string DefaultGameIni() {
    std::string ini = "[SKIN]\r\n";
    const auto& styles = TableStyles();
    // One "StyleN=name" line per style in TableStyles order, CRLF-terminated. Two styles give
    // Style0 and Style1, then "Default=0".
    for (size_t i = 0; i < styles.size(); ++i)
        ini += "Style" + std::to_string(i) + "=" + styles[i].name + "\r\n";
    ini += "Default=0\r\n";
    return ini;
}

std::vector<ArtFile> MakeTableArt(std::string* error) {
    std::vector<ArtFile> files;
    ArtFonts fonts;
    // Without the fonts nothing is drawn, and an empty list is the failure signal.
    if (!fonts.Ok()) {
        if (error)
            *error = std::string("cannot read the font files ") + kSerifFontPath + " and " + kSansFontPath;
        return files;
    }
    ArtSet set(files);
    MakeCommon(fonts, set);
    // Common first, then each style's folder, in the order TableStyles lists them.
    for (const TableStyle& style : TableStyles())
        MakeStyle(fonts, style, set);
    return files;
}

bool WriteTableArt(const std::string& programFolder, std::string* error) {
    std::vector<ArtFile> files = MakeTableArt(error);
    // An empty list only happens when the fonts fail, and MakeTableArt has already filled error.
    if (files.empty())
        return false;
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        return false;
    };
    for (const ArtFile& file : files) {
        // The GBK path is converted to UTF-8 to name the file on disk.
        fs::path path = fs::path(programFolder) / platform::GbkToUtf8(file.path);
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return fail("cannot make the folder " + path.parent_path().string());
        // A file whose bytes already match is skipped, so an unchanged file keeps its timestamp.
        std::ifstream existing(path, std::ios::binary);
        if (existing) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            if (old == file.bytes)
                continue;
        }
        // Closes the read handle before the file is rewritten.
        existing.close();
        // Stops at the first failure. Files written before it stay on disk.
        if (!platform::imaging::WriteWholeFile(path.string(), file.bytes))
            return fail("cannot write " + path.string());
    }
    fs::path ini = fs::path(programFolder) / kGameIniName;
    // An existing ini is never overwritten, even if its styles no longer match.
    if (!fs::exists(ini)) {
        std::string text = DefaultGameIni();
        if (!platform::imaging::WriteWholeFile(ini.string(), std::vector<uint8_t>(text.begin(), text.end())))
            return fail("cannot write " + ini.string());
    }
    return true;
}

}  // namespace tableart
