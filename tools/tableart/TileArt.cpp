/*
 * Paints the tile pictures of a table style as ArtCanvas images. FaceSymbols maps a frame number
 * to one suit painter, paints at kFaceOversample times the size, scales down and stores the result
 * in the fonts' face cache keyed by frame and size, so a later call with the same key returns the
 * stored canvas. LargeFaces, MiddleFaces and WallFaces build strips of kFaceFrames frames side by
 * side: each frame gets a tile body, then the cached symbols over it, turned where the pose is
 * read from another seat. LyingBack, StandingSide and WallBack paint bodies without symbols, sized
 * from MJTileGeometry.
 */
#include "tools/tableart/TileArt.h"

#include <algorithm>
#include <cmath>

#include "table/MJTile.h"

namespace tableart {

namespace {

// Faces are painted this many times larger and then reduced, so the small
// poses keep clean symbols.
constexpr int kFaceOversample = 3;

// Indexed by value - 1, so values 1 to 9 pick the first to ninth entry.
const std::u32string kNumerals[9] = {U"一", U"二", U"三", U"四", U"五", U"六", U"七", U"八", U"九"};
// Indexed by PaintHonour's which, 0 to 6; entry 6 is never drawn as text, because which 6 paints a
// frame instead.
const std::u32string kHonours[7] = {U"东", U"南", U"西", U"北", U"中", U"發", U"白"};
// Indexed by PaintFlower's which, 0 to 11, and read in sets of four, as the corner digit which % 4
// + 1 shows.
const std::u32string kFlowers[12] = {U"春", U"夏", U"秋", U"冬", U"梅", U"兰",
                                     U"竹", U"菊", U"琴", U"棋", U"书", U"画"};
// Text colour of the kFlowers entry at the same index; the blossom uses a lighter shade of it.
const uint32_t kFlowerColours[12] = {0xFF2E8B3A, 0xFFC8322A, 0xFFD2781E, 0xFF2A5CB0, 0xFFC8324E, 0xFF7B3FA8,
                                     0xFF16763A, 0xFFC89A12, 0xFF8A4A1E, 0xFF1B1B24, 0xFF1D3C8F, 0xFFA8326A};

// A symbol's place as fractions of the face, u across and v down: (0.5, 0.27) on a 60 x 90 canvas
// lands at (30, 24.3).
struct Spot {
    double u, v;
    uint32_t colour;
};

// A bamboo stick centred at (x, y), vertical.
void PaintStick(ArtCanvas& c, double x, double y, double len, double width, uint32_t colour) {
    double hw = width / 2, hl = len / 2;
    // The capsule's end centres sit half a width inside the stick's ends, so the rounded caps keep
    // the whole stick within len.
    c.Fill(Capsule(x, y - hl + hw, x, y + hl - hw, hw), colour);
    // A thin lighter stripe left of centre, stopping 1.6 half-widths from each end, gives the
    // stick its highlight.
    c.Fill(Capsule(x - hw * 0.25, y - hl + hw * 1.6, x - hw * 0.25, y + hl - hw * 1.6, hw * 0.28),
           Shade(colour, 0.45));
    // Joints at both ends and the middle.
    for (double t : {-0.5, 0.0, 0.5}) {
        // t spans len - width, so the end joints fall on the cap centres: len 40 and width 10 put
        // joints at y - 15, y and y + 15.
        double jy = y + t * (len - width);
        c.Fill(RoundRect(x - hw * 1.25, jy - hw * 0.35, x + hw * 1.25, jy + hw * 0.35, hw * 0.3), Shade(colour, -0.3));
    }
}

// A circle of the dots suit: coloured disc, white ring, coloured centre.
void PaintDot(ArtCanvas& c, double x, double y, double r, uint32_t colour) {
    c.Fill(Disc(x, y, r), colour);
    c.Fill(Ring(x, y, r * 0.78, r * 0.6), 0xFFFFFFFF);
    // Each layer covers the centre of the last: disc, white ring, darker disc, small white centre.
    c.Fill(Disc(x, y, r * 0.38), Shade(colour, -0.15));
    c.Fill(Disc(x, y, r * 0.14), 0xFFFFFFFF);
}

// The one of bamboo: a perched bird.
void PaintBird(ArtCanvas& c, double w, double h) {
    // s fits a bird 1.3 times taller than wide into the face: on 60 x 90, 90 / 1.3 is about 69, so
    // s is 60, and every coordinate below is a multiple of s around the centre.
    double s = std::min(w, h / 1.3);
    double cx = w / 2, cy = h / 2;
    c.Fill(Polygon({{cx - 0.05 * s, cy + 0.05 * s}, {cx - 0.42 * s, cy + 0.55 * s}, {cx - 0.18 * s, cy + 0.58 * s},
                    {cx + 0.08 * s, cy + 0.2 * s}}),
           kSymbolBlue);
    c.Fill(Ellipse(cx, cy, 0.26 * s, 0.2 * s), kSymbolGreen);
    c.Fill(Ellipse(cx - 0.04 * s, cy + 0.04 * s, 0.16 * s, 0.1 * s), Shade(kSymbolGreen, 0.35));
    c.Fill(Disc(cx + 0.2 * s, cy - 0.24 * s, 0.12 * s), kSymbolGreen);
    c.Fill(Polygon({{cx + 0.3 * s, cy - 0.28 * s}, {cx + 0.44 * s, cy - 0.22 * s}, {cx + 0.3 * s, cy - 0.18 * s}}),
           0xFFD2781E);
    c.Fill(Disc(cx + 0.23 * s, cy - 0.26 * s, 0.03 * s), 0xFFFFFFFF);
    c.Fill(Polygon({{cx + 0.1 * s, cy - 0.34 * s}, {cx + 0.2 * s, cy - 0.5 * s}, {cx + 0.24 * s, cy - 0.35 * s}}),
           kSymbolRed);
    c.Fill(Capsule(cx - 0.05 * s, cy + 0.2 * s, cx - 0.1 * s, cy + 0.36 * s, 0.025 * s), kSymbolRed);
    c.Fill(Capsule(cx + 0.06 * s, cy + 0.2 * s, cx + 0.06 * s, cy + 0.36 * s, 0.025 * s), kSymbolRed);
}

// Value 1 is the bird; 2 to 8 use fixed spot lists, and the default case builds the 3 x 3 grid
// used for 9.
void PaintBamboo(ArtCanvas& c, int value, double w, double h) {
    if (value == 1) {
        PaintBird(c, w, h);
        return;
    }
    const uint32_t g = kSymbolGreen, r = kSymbolRed, b = kSymbolBlue;
    std::vector<Spot> spots;
    // len is a fraction of the face height; layouts with three rows use 0.29, which stays under
    // their 0.33 row spacing.
    double len = 0.4;
    switch (value) {
    case 2: spots = {{0.5, 0.27, b}, {0.5, 0.73, g}}; break;
    case 3: spots = {{0.5, 0.27, b}, {0.3, 0.73, g}, {0.7, 0.73, g}}; break;
    case 4: spots = {{0.3, 0.27, b}, {0.7, 0.27, g}, {0.3, 0.73, g}, {0.7, 0.73, b}}; break;
    case 5:
        spots = {{0.2, 0.27, g}, {0.8, 0.27, b}, {0.5, 0.5, r}, {0.2, 0.73, b}, {0.8, 0.73, g}};
        len = 0.38;
        break;
    case 6: spots = {{0.2, 0.27, g}, {0.5, 0.27, g}, {0.8, 0.27, g}, {0.2, 0.73, b}, {0.5, 0.73, b}, {0.8, 0.73, b}}; break;
    case 7:
        spots = {{0.5, 0.17, r}, {0.2, 0.5, g}, {0.5, 0.5, g}, {0.8, 0.5, g}, {0.2, 0.83, b}, {0.5, 0.83, b}, {0.8, 0.83, b}};
        len = 0.29;
        break;
    case 8:
        spots = {{0.14, 0.27, g}, {0.38, 0.27, g}, {0.62, 0.27, g}, {0.86, 0.27, g},
                 {0.14, 0.73, b}, {0.38, 0.73, b}, {0.62, 0.73, b}, {0.86, 0.73, b}};
        break;
    default:
        for (double v : {0.18, 0.5, 0.82})
            for (double u : {0.2, 0.5, 0.8})
                spots.push_back({u, v, u == 0.5 ? r : (v == 0.5 ? b : g)});
        len = 0.29;
        break;
    }
    // The width is the smaller of a share of the face width and 11% of its height; value 8 uses
    // 0.17 to fit four columns. On 60 x 90 with value 8: min(10.2, 9.9) = 9.9.
    double width = std::min(w * (value == 8 ? 0.17 : 0.2), h * 0.11);
    for (const Spot& s : spots)
        PaintStick(c, s.u * w, s.v * h, len * h, width, s.colour);
}

// Value 1 is one large ornamented circle; the others place PaintDot circles from a spot list.
void PaintDots(ArtCanvas& c, int value, double w, double h) {
    const uint32_t g = kSymbolGreen, r = kSymbolRed, b = kSymbolBlue;
    if (value == 1) {
        double R = std::min(w, h) * 0.46;
        double cx = w / 2, cy = h / 2;
        c.Fill(Disc(cx, cy, R), g);
        c.Fill(Ring(cx, cy, R * 0.9, R * 0.82), 0xFFFFFFFF);
        for (int k = 0; k < 12; ++k) {
            // k * pi / 6 steps 30 degrees, so the twelve red dots ring the centre at 0.68 R.
            double a = k * M_PI / 6;
            c.Fill(Disc(cx + std::cos(a) * R * 0.68, cy + std::sin(a) * R * 0.68, R * 0.11), r);
        }
        PaintDot(c, cx, cy, R * 0.5, b);
        return;
    }
    std::vector<Spot> spots;
    double radius = 0.2;
    switch (value) {
    case 2: spots = {{0.5, 0.27, g}, {0.5, 0.73, b}}; radius = 0.22; break;
    case 3: spots = {{0.24, 0.19, b}, {0.5, 0.5, r}, {0.76, 0.81, g}}; radius = 0.18; break;
    case 4: spots = {{0.27, 0.27, b}, {0.73, 0.27, g}, {0.27, 0.73, g}, {0.73, 0.73, b}}; break;
    case 5: spots = {{0.25, 0.22, b}, {0.75, 0.22, g}, {0.5, 0.5, r}, {0.25, 0.78, g}, {0.75, 0.78, b}}; radius = 0.17; break;
    case 6:
        spots = {{0.28, 0.17, g}, {0.72, 0.17, g}, {0.28, 0.55, r}, {0.72, 0.55, r}, {0.28, 0.84, r}, {0.72, 0.84, r}};
        radius = 0.145;
        break;
    case 7:
        spots = {{0.2, 0.1, g}, {0.5, 0.22, g}, {0.8, 0.34, g}, {0.28, 0.6, r}, {0.72, 0.6, r}, {0.28, 0.86, r},
                 {0.72, 0.86, r}};
        radius = 0.125;
        break;
    case 8:
        for (double v : {0.13, 0.38, 0.63, 0.88})
            for (double u : {0.28, 0.72})
                spots.push_back({u, v, b});
        radius = 0.125;
        break;
    default:
        for (double v : {0.17, 0.5, 0.83})
            for (double u : {0.2, 0.5, 0.8})
                spots.push_back({u, v, v < 0.3 ? b : (v < 0.6 ? r : g)});
        radius = 0.15;
        break;
    }
    // unit is min(w, 0.8 h): on 60 x 90 it is 60, so the nine-dot radius of 0.15 gives 9 pixels.
    double unit = std::min(w, h * 0.8);
    for (const Spot& s : spots)
        PaintDot(c, s.u * w, s.v * h, radius * unit, s.colour);
}

// value is 1 to 9; the numeral fills the upper part of the face and the suit character the lower,
// both in the serif font.
void PaintCharacters(const ArtFonts& fonts, ArtCanvas& c, int value, double w, double h) {
    fonts.serif.DrawFitted(c, kNumerals[value - 1], w * 0.08, 0, w * 0.84, h * 0.42, kSymbolBlack, h * 0.012);
    fonts.serif.DrawFitted(c, U"万", w * 0.04, h * 0.46, w * 0.92, h * 0.54, kSymbolRed, h * 0.012);
}

void PaintHonour(const ArtFonts& fonts, ArtCanvas& c, int which, double w, double h) {
    if (which == 6) {  // white dragon: an empty blue frame
        // Margins are 14% and 10% and the bar thickness t is at least 1: on 60 x 90, t = 4.2, so
        // the outer bar runs 8.4 to 12.6 in from the left and the inner one 16.8 to about 19.3.
        double mx = w * 0.14, my = h * 0.1, t = std::max(1.0, std::min(w, h) * 0.07);
        c.Fill(Minus(Rect(mx, my, w - mx, h - my), Rect(mx + t, my + t, w - mx - t, h - my - t)), kSymbolBlue);
        c.Fill(Minus(Rect(mx + 2 * t, my + 2 * t, w - mx - 2 * t, h - my - 2 * t),
                     Rect(mx + 2.6 * t, my + 2.6 * t, w - mx - 2.6 * t, h - my - 2.6 * t)),
               kSymbolBlue);
        return;
    }
    // which 4 red, 5 green, 0 to 3 black.
    uint32_t colour = which == 4 ? kSymbolRed : which == 5 ? kSymbolGreen : kSymbolBlack;
    fonts.serif.DrawFitted(c, kHonours[which], w * 0.02, h * 0.08, w * 0.96, h * 0.84, colour, h * 0.018);
}

// A five-petal blossom.
void PaintBlossom(ArtCanvas& c, double cx, double cy, double r, uint32_t colour) {
    for (int k = 0; k < 5; ++k) {
        // Petals start at -pi/2 and step 72 degrees, so the first points straight up.
        double a = -M_PI / 2 + k * 2 * M_PI / 5;
        c.Fill(Disc(cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45), colour);
    }
    c.Fill(Disc(cx, cy, r * 0.3), 0xFFF2C230);
}

void PaintFlower(const ArtFonts& fonts, ArtCanvas& c, int which, double w, double h) {
    // which is 0 to 11, from frame - 34.
    uint32_t colour = kFlowerColours[which];
    // Stem and leaves under the name, the blossom above them.
    c.Fill(Capsule(w * 0.5, h * 0.6, w * 0.56, h * 0.96, std::max(0.6, w * 0.03)), kSymbolGreen);
    c.Fill(Ellipse(w * 0.68, h * 0.84, w * 0.14, h * 0.04), kSymbolGreen);
    c.Fill(Ellipse(w * 0.36, h * 0.78, w * 0.13, h * 0.04), kSymbolGreen);
    PaintBlossom(c, w * 0.5, h * 0.62, std::min(w, h) * 0.2, Shade(colour, 0.25));
    fonts.serif.DrawFitted(c, kFlowers[which], w * 0.1, h * 0.02, w * 0.8, h * 0.46, colour, h * 0.012);
    // The flower's number in its set, in the corner.
    const std::u32string digits[4] = {U"1", U"2", U"3", U"4"};
    // which % 4 numbers each flower within its set of four: which 5 picks "2".
    fonts.sans.DrawFitted(c, digits[which % 4], w * 0.02, h * 0.84, w * 0.2, h * 0.14, kSymbolRed);
}

// A tile body lying flat: the top surface, then its edge toward the viewer,
// upper part in the colour of the top layer and lower part in the other.
void PaintLyingBody(ArtCanvas& c, double x, double w, double surface, double edge, const TableStyle& style,
                    uint32_t ivory, bool faceUp) {
    // Face up puts the face colour on top and the back layer beneath; face down swaps them, so the
    // edge always shows the other colour under the top.
    uint32_t top = faceUp ? ivory : style.back;
    uint32_t bottom = faceUp ? style.back : ivory;
    double h = surface + edge;
    // The corner radius never drops below 2.5 pixels, so narrow tiles still look rounded.
    double radius = std::max(2.5, w * 0.12);
    if (style.outline)
        c.Fill(RoundRect(x, 0, x + w, h, radius), style.outline);
    double inset = style.outline ? 1 : 0;
    // Order matters: the darker full body, then the top colour down to half the edge, then the
    // shaded surface, each covering the upper part of the one before.
    c.Fill(RoundRect(x + inset, inset, x + w - inset, h - inset, radius), Shade(bottom, -0.15));
    c.Fill(RoundRect(x + inset, inset, x + w - inset, surface + edge * 0.5, radius), Shade(top, -0.12));
    c.FillShaded(RoundRect(x + inset, inset, x + w - inset, surface, radius), [&](double px, double py) {
        // Face up brightens by 0.25 at the top of the surface fading to 0 at its foot, less up to
        // 0.05 toward the right; face down only fades from 0.15 to 0.
        return Shade(top, faceUp ? 0.25 * (1 - py / surface) - 0.05 * (px - x) / w : 0.15 * (1 - py / surface));
    });
}

ArtCanvas FaceOriented(const ArtFonts& fonts, int frame, int w, int h, int quarterTurns) {
    // For odd turns the symbols are painted with width and height exchanged so the turned picture
    // fills w x h: w 20, h 30 and one turn paint 30 x 20.
    bool swap = quarterTurns % 2 == 1;
    return FaceSymbols(fonts, frame, swap ? h : w, swap ? w : h).Rotated(quarterTurns);
}

}  // namespace

// Frames map in blocks: 0-8 characters, 9-17 bamboo, 18-26 dots, 27-33 honours, 34 up to
// kBlankFrame flowers; frame 12 is bamboo 4, frame 30 honour 3. A frame at or past kBlankFrame
// paints nothing.
ArtCanvas FaceSymbols(const ArtFonts& fonts, int frame, int w, int h) {
    auto key = std::make_tuple(frame, w, h);
    auto found = fonts.faces.find(key);
    if (found != fonts.faces.end())
        return found->second;
    int bw = w * kFaceOversample, bh = h * kFaceOversample;
    ArtCanvas big(bw, bh);
    if (frame < 9)
        PaintCharacters(fonts, big, frame + 1, bw, bh);
    else if (frame < 18)
        PaintBamboo(big, frame - 8, bw, bh);
    else if (frame < 27)
        PaintDots(big, frame - 17, bw, bh);
    else if (frame < 34)
        PaintHonour(fonts, big, frame - 27, bw, bh);
    else if (frame < kBlankFrame)
        PaintFlower(fonts, big, frame - 34, bw, bh);
    // Only the scaled result is cached, so each frame and size is painted once per ArtFonts.
    return fonts.faces[key] = big.Scaled(w, h);
}

ArtCanvas LargeFaces(const ArtFonts& fonts, const TableStyle& style, int w, int h, bool wild) {
    ArtCanvas strip(w * kFaceFrames, h);
    uint32_t ivory = wild ? kWildIvory : style.ivory;
    // h 66 gives a band of 6; h 33 gives 3, raised to 4.
    int band = std::max(4, h / 11);  // the back layer seen over the face
    double radius = w * 0.12;
    for (int frame = 0; frame < kFaceFrames; ++frame) {
        double x = frame * w;
        double inset = 0;
        if (style.outline) {
            strip.Fill(RoundRect(x, 0, x + w, h, radius), style.outline);
            inset = 1;
        }
        // The back colour fills the whole tile; the face starts band pixels down, leaving the top
        // band in the back colour.
        strip.Fill(RoundRect(x + inset, inset, x + w - inset, h - inset, radius), style.back);
        strip.Fill(RoundRect(x + inset, band + inset, x + w - inset, h - inset, radius), Shade(ivory, -0.2));
        // The lit face stops 2 pixels short at right and bottom so the darker fill shows as an
        // edge there; it fades from 0.28 lighter at the band to 0.02 darker at the foot.
        strip.FillShaded(RoundRect(x + inset, band + inset, x + w - inset - 2, h - inset - 2, radius),
                         [&](double, double py) { return Shade(ivory, 0.3 * (1 - (py - band) / (h - band)) - 0.02); });
        // Symbols start 4 pixels in and below the band, in a box 9 pixels smaller each way.
        int fx = static_cast<int>(x) + 4, fy = band + 4;
        strip.Draw(FaceSymbols(fonts, frame, w - 9, h - band - 9), fx, fy);
    }
    return strip;
}

ArtCanvas MiddleFaces(const ArtFonts& fonts, const TableStyle& style, int pose, bool wild) {
    MJTileGeometry geometry;
    const MJTilePose& p = geometry.poses[pose];
    bool sideways = pose % 2 == 0;  // poses A and C: b wide, a + c high
    int w = sideways ? p.b : p.a;
    int surface = sideways ? p.a : p.b;
    int edge = p.c;
    // Read from the seat the pose belongs to: A left, B top, C right, D own.
    const int turns[4] = {1, 2, 3, 0};
    ArtCanvas strip(w * kFaceFrames, surface + edge);
    uint32_t ivory = wild ? kWildIvory : style.ivory;
    for (int frame = 0; frame < kFaceFrames; ++frame) {
        PaintLyingBody(strip, frame * w, w, surface, edge, style, ivory, true);
        // Symbols go 2 pixels in, in a box 4 narrower and 3 shorter than the surface, turned by
        // the pose's entry: pose 0 one quarter turn, 1 two, 2 three, 3 none.
        strip.Draw(FaceOriented(fonts, frame, w - 4, surface - 3, turns[pose]), frame * w + 2, 2);
    }
    return strip;
}

ArtCanvas LyingBack(const TableStyle& style, int which) {
    MJTileGeometry geometry;
    // which 0 takes pose A's sideways sizes, any other value pose B's.
    const MJTilePose& p = geometry.poses[which == 0 ? kPoseA : kPoseB];
    int w = which == 0 ? p.b : p.a;
    int surface = which == 0 ? p.a : p.b;
    ArtCanvas c(w, surface + p.c);
    PaintLyingBody(c, 0, w, surface, p.c, style, style.ivory, false);
    return c;
}

ArtCanvas StandingSide(const TableStyle& style, int which) {
    MJTileGeometry geometry;
    if (which == 1) {
        // The top seat's tile from behind: its top end, then its back.
        const MJTilePose& p = geometry.poses[kPoseF];
        int w = p.a, top = p.c, h = p.b + p.c;
        ArtCanvas c(w, h);
        double inset = 0;
        if (style.outline) {
            c.Fill(RoundRect(0, 0, w, h, 3), style.outline);
            inset = 1;
        }
        // Layers: the darker body, the face colour over the top end's upper 55%, then the back
        // colour from 45% of it down, over the overlap.
        c.Fill(RoundRect(inset, inset, w - inset, h - inset, 3), Shade(style.back, -0.2));
        c.Fill(RoundRect(inset, inset, w - inset, top * 0.55, 3), Shade(style.ivory, -0.05));
        c.Fill(Rect(inset, top * 0.45, w - inset, top), Shade(style.back, 0.2));
        c.FillShaded(RoundRect(inset, top, w - inset, h - inset - 1, 3),
                     [&](double px, double) { return Shade(style.back, 0.15 - 0.3 * px / w); });
        return c;
    }
    // A side seat's tile seen along the row: the face layer toward that
    // player, the back layer toward the centre.
    const MJTilePose& p = geometry.poses[kPoseE];
    int w = p.c, h = p.a + p.b;
    ArtCanvas c(w, h);
    double inset = 0;
    if (style.outline) {
        c.Fill(RoundRect(0, 0, w, h, 3), style.outline);
        inset = 1;
    }
    c.Fill(RoundRect(inset, inset, w - inset, h - inset, 3), Shade(style.back, -0.25));
    // The left 42% takes the face colour, the rest the back colour; both brighten toward the top
    // by up to 0.2.
    double split = w * 0.42;
    c.FillShaded(RoundRect(inset, inset, w - inset, h - inset - 4, 3),
                 [&](double px, double py) {
                     double along = 0.2 * (1 - py / h);
                     return px < split ? Shade(style.ivory, along - 0.05) : Shade(style.back, along);
                 });
    // The standing tiles overlap along the row: a dark seam at each end
    // keeps them apart.
    c.Fill(Rect(inset + 2, inset, w - inset - 2, inset + 1), Shade(style.back, -0.45));
    c.Fill(Rect(inset, h - inset - 5, w - inset, h - inset - 4), Shade(style.back, -0.45));
    // which 2 mirrors the left seat's picture; any value other than 1 and 2 keeps it unmirrored.
    return which == 2 ? c.Mirrored() : c;
}

ArtCanvas WallFaces(const ArtFonts& fonts, const TableStyle& style, int which) {
    MJTileGeometry g;
    if (which == 0) {
        // Frames 22 apart, read 23 wide: column 0 of every frame stays clear.
        int stride = g.sideTileHeight, w = stride - 1, surface = g.sideStep, edge = g.sideTileHeight - g.sideStep;
        // One extra column on the right holds the last frame, since each frame starts one pixel
        // in.
        ArtCanvas strip(stride * kFaceFrames + 1, g.sideTileHeight);
        for (int frame = 0; frame < kFaceFrames; ++frame) {
            int x = frame * stride + 1;
            PaintLyingBody(strip, x, w, surface, edge, style, style.ivory, true);
            // Symbols are turned one quarter turn, in a box 2 pixels smaller than the tile's width
            // and surface.
            strip.Draw(FaceOriented(fonts, frame, w - 2, surface - 2, 1), x + 1, 1);
        }
        return strip;
    }
    // The other wall: frames topStep apart, tiles topTileWidth wide, upright symbols and the wall
    // thickness as the edge.
    int stride = g.topStep, w = g.topTileWidth, surface = g.topStep, edge = g.wallThickness;
    ArtCanvas strip(stride * kFaceFrames, surface + edge);
    for (int frame = 0; frame < kFaceFrames; ++frame) {
        int x = frame * stride;
        PaintLyingBody(strip, x, w, surface, edge, style, style.ivory, true);
        strip.Draw(FaceSymbols(fonts, frame, w - 2, surface - 2), x + 1, 1);
    }
    return strip;
}

ArtCanvas WallBack(const TableStyle& style, int which) {
    MJTileGeometry g;
    if (which == 0) {
        int w = g.sideTileHeight - 1;
        ArtCanvas c(g.sideStep + g.wallThickness, g.sideTileHeight);
        // Drawn from x 1, matching the clear column 0 of the face strip's frames.
        PaintLyingBody(c, 1, w, g.sideStep, g.sideTileHeight - g.sideStep, style, style.ivory, false);
        return c;
    }
    ArtCanvas c(g.topTileWidth, g.topStep + g.wallThickness);
    PaintLyingBody(c, 0, g.topTileWidth, g.topStep, g.wallThickness, style, style.ivory, false);
    return c;
}

}  // namespace tableart
