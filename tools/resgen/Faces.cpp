// The emoticons of the chat pane's face picker: "faces/<n>.bmp", small round
// faces drawn on white (the picker takes white as transparent), and
// "faces/face.ini" whose [Remark] names each one for its tooltip.

#include <string>

#include "tools/resgen/Catalogue.h"

namespace resgen {

namespace {

// Width and height in pixels of every raster here; Face and HeartPicture both use it.
constexpr int kFacePixels = 20;
// The picker's transparent colour: nothing of a face is drawn in it.
constexpr uint32_t kPaper = 0xFFFFFF;

// Skin and feature colours. kBlush is the one colour built with Argb, with an alpha of 0x90.
const uint32_t kYellow = Rgb(0xFF, 0xD2, 0x3C);
const uint32_t kRed = Rgb(0xF2, 0x6A, 0x4A);
const uint32_t kPale = Rgb(0xB8, 0xDC, 0xF4);
const uint32_t kGreen = Rgb(0xB4, 0xD8, 0x6A);
const uint32_t kRim = Rgb(0xA8, 0x6E, 0x12);
const uint32_t kInk = Rgb(0x4A, 0x2A, 0x10);
const uint32_t kEyeWhite = Rgb(0xF6, 0xF6, 0xF0);
const uint32_t kMouthRed = Rgb(0xB0, 0x28, 0x20);
const uint32_t kTongue = Rgb(0xF4, 0x86, 0x90);
const uint32_t kHeart = Rgb(0xE8, 0x24, 0x3C);
const uint32_t kWater = Rgb(0x4C, 0xA8, 0xF0);
const uint32_t kBlush = Argb(0x90, 0xF4, 0x6A, 0x7A);

// Each enumerator selects one case in DrawEye or DrawMouth; each FaceSpec picks one of each.
enum class Eyes { Dots, Happy, Wink, Wide, Cross, Hearts, Shades, Closed, Sleepy, Angry, Up };
enum class Mouth { Smile, Laugh, Frown, Flat, Oh, Tongue, Grin, Wavy, Kiss, Wail, Small };
// Bit flags combined with | in FaceSpec::extras. DrawExtras tests each bit on its own, so any mix
// can be drawn, always in its fixed order.
enum Extra : unsigned {
    kNone = 0,
    kTears = 1,
    kBlushing = 2,
    kSweat = 4,
    kSnore = 8,
    kBigTears = 16,
};

struct FaceSpec {
    const char* remark; // the tooltip, GBK in the file
    uint32_t skin;
    Eyes eyes;
    Mouth mouth;
    unsigned extras;
};

// The lower (smile) or upper (frown) half of a ring.
Shape Arc(double cx, double cy, double r, double halfWidth, bool lower) {
    // The clip box reaches 2 beyond the radius on three sides and stops at cy, keeping the half
    // below cy (lower) or above it. Example Arc(16, 17.5, 6.5, 1.0, true): ring radii 7.5 and 5.5,
    // box x 7.5..24.5 and y 17.5..26, giving a smile band under y 17.5. The box covers the whole
    // half ring only while halfWidth is at most 2.
    const Shape half = lower ? Box(cx - r - 2, cy, cx + r + 2, cy + r + 2) : Box(cx - r - 2, cy - r - 2, cx + r + 2, cy);
    return Intersect(Ring(cx, cy, r + halfWidth, r - halfWidth), half);
}

Shape HeartShape(double cx, double top, double size) {
    // Two discs of radius 0.3·size side by side, plus a triangle from 1.2r below the top down to a
    // point at top+size. For the eye hearts, size 6 gives r 1.8: lobes at x±1.8, the triangle's
    // base 2.16 below the top and its tip 6 below.
    const double r = size * 0.3;
    return Union(Union(Disc(cx - r, top + r, r), Disc(cx + r, top + r, r)),
                 Polygon({{cx - 2 * r, top + r * 1.2}, {cx + 2 * r, top + r * 1.2}, {cx, top + size}}));
}

Shape Drop(double cx, double top, double size) {
    // A disc whose bottom touches top+size, plus a triangle rising to a point at top. Drop(9.5,
    // 15.5, 5.5) gives r 1.925, disc centre y 19.075 and bottom at 21.0.
    const double r = size * 0.35;
    return Union(Disc(cx, top + size - r, r), Polygon({{cx - r * 0.95, top + size - r * 1.2}, {cx + r * 0.95, top + size - r * 1.2}, {cx, top}}));
}

// Eyes sit on the fixed line y = 13 at the x the caller gives. left only matters for Wink, which
// keeps the left eye open, and for Angry, whose brows slope down toward the face's middle.
void DrawEye(Raster& r, Eyes eyes, double x, bool left) {
    const double y = 13;
    switch (eyes) {
    case Eyes::Dots:
        r.Paint(Ellipse(x, y, 1.8, 2.5), kInk);
        break;
    case Eyes::Happy:
        r.Paint(Arc(x, y + 1.5, 2.6, 0.9, false), kInk);
        break;
    case Eyes::Wink:
        if (left)
            r.Paint(Ellipse(x, y, 1.8, 2.5), kInk);
        else
            r.Paint(Stroke(x - 2.8, y, x + 2.8, y, 0.9), kInk);
        break;
    // Painted in the order white, rim, pupil, so each later shape lands on top of the one before.
    case Eyes::Wide:
        r.Paint(Disc(x, y, 3.4), kEyeWhite);
        r.Paint(Ring(x, y, 3.6, 2.9), kInk);
        r.Paint(Disc(x, y + 0.4, 1.6), kInk);
        break;
    case Eyes::Cross:
        r.Paint(Stroke(x - 2.4, y - 2.4, x + 2.4, y + 2.4, 0.85), kInk);
        r.Paint(Stroke(x - 2.4, y + 2.4, x + 2.4, y - 2.4, 0.85), kInk);
        break;
    case Eyes::Hearts:
        // A top of y-3 and a size of 6 put the heart from 10 to 16, roughly centred on the eye
        // line at 13.
        r.Paint(HeartShape(x, y - 3, 6), kHeart);
        break;
    case Eyes::Shades:
        r.Paint(RoundBox(x - 4, y - 2.5, x + 4, y + 2.5, 1.5), Rgb(0x20, 0x20, 0x28));
        r.Paint(Stroke(x - 2.5, y - 1.2, x - 0.5, y - 1.2, 0.5), Rgb(0x70, 0x78, 0x90));
        break;
    case Eyes::Closed:
        r.Paint(Arc(x, y - 0.5, 2.6, 0.9, true), kInk);
        break;
    case Eyes::Sleepy:
        // A half-closed lid: the lower half of a disc, under a line at eye height.
        r.Paint(Intersect(Ellipse(x, y, 2.4, 2.4), Box(x - 3, y, x + 3, y + 3)), kInk);
        r.Paint(Stroke(x - 2.8, y, x + 2.8, y, 0.7), kInk);
        break;
    case Eyes::Angry:
        r.Paint(Ellipse(x, y + 1, 1.7, 2.1), kInk);
        r.Paint(left ? Stroke(x - 3, y - 3.5, x + 2.5, y - 1.2, 0.9) : Stroke(x - 2.5, y - 1.2, x + 3, y - 3.5, 0.9), kInk);
        break;
    case Eyes::Up:
        r.Paint(Disc(x, y, 2.8), kEyeWhite);
        r.Paint(Ring(x, y, 3.0, 2.3), kInk);
        r.Paint(Disc(x + 0.8, y - 1.2, 1.3), kInk);
        break;
    }
}

void DrawMouth(Raster& r, Mouth mouth) {
    switch (mouth) {
    case Mouth::Smile:
        r.Paint(Arc(16, 17.5, 6.5, 1.0, true), kInk);
        break;
    case Mouth::Laugh: {
        // The lower half of a disc, from y 19 down. The tongue is cut from this same shape, so it
        // never leaves the mouth.
        const Shape open = Intersect(Disc(16, 19, 7.5), Box(0, 19, 32, 32));
        r.Paint(open, kMouthRed);
        r.Paint(Intersect(open, Disc(16, 27.5, 4)), kTongue);
        break;
    }
    case Mouth::Frown:
        r.Paint(Arc(16, 26.5, 5.5, 1.0, false), kInk);
        break;
    case Mouth::Flat:
        r.Paint(Stroke(11.5, 23, 20.5, 23, 1.0), kInk);
        break;
    case Mouth::Oh:
        r.Paint(Ellipse(16, 23, 2.8, 3.4), kMouthRed);
        r.Paint(Ring(16, 23, 3.2, 2.5), kInk);
        break;
    case Mouth::Tongue:
        // The tongue is a rounded box clipped at y 21.5. The lip line at 21.5 is then drawn over
        // its top edge.
        r.Paint(Intersect(RoundBox(14, 20, 21, 28, 3), Box(0, 21.5, 32, 32)), kTongue);
        r.Paint(Stroke(10.5, 21.5, 21.5, 21.5, 1.0), kInk);
        break;
    case Mouth::Grin:
        r.Paint(RoundBox(9.5, 19.5, 22.5, 26, 2.5), kInk);
        r.Paint(RoundBox(10.7, 20.7, 21.3, 24.8, 1.6), kEyeWhite);
        // The line at 22.75 is midway between the white's top at 20.7 and its bottom at 24.8,
        // splitting the upper and lower teeth.
        r.Paint(Stroke(10.7, 22.75, 21.3, 22.75, 0.45), kInk);
        break;
    case Mouth::Wavy:
        // Four strokes zigzag from x 10 to 22, alternating between y 23.5 and 21.5.
        r.Paint(Stroke(10, 23.5, 13, 21.5, 0.9), kInk);
        r.Paint(Stroke(13, 21.5, 16, 23.5, 0.9), kInk);
        r.Paint(Stroke(16, 23.5, 19, 21.5, 0.9), kInk);
        r.Paint(Stroke(19, 21.5, 22, 23.5, 0.9), kInk);
        break;
    case Mouth::Kiss:
        r.Paint(Arc(16, 21, 1.8, 0.8, false), kMouthRed);
        r.Paint(Arc(16, 24.4, 1.8, 0.8, false), kMouthRed);
        r.Paint(HeartShape(24, 19.5, 5), kHeart);
        break;
    case Mouth::Wail: {
        const Shape open = Intersect(Ellipse(16, 26, 6.5, 5.5), Box(0, 20.5, 32, 32));
        r.Paint(open, kMouthRed);
        break;
    }
    case Mouth::Small:
        r.Paint(Arc(16, 20.5, 3, 0.9, true), kInk);
        break;
    }
}

void DrawExtras(Raster& r, unsigned extras) {
    // The extras are drawn in a fixed order: blush, tears, big tears, sweat and then the snore
    // mark. Where two overlap, the later one covers the earlier.
    if (extras & kBlushing) {
        r.Paint(Ellipse(8.5, 19, 2.6, 1.5), kBlush);
        r.Paint(Ellipse(23.5, 19, 2.6, 1.5), kBlush);
    }
    if (extras & kTears) {
        r.Paint(Drop(9.5, 15.5, 5.5), kWater);
        r.Paint(Drop(22.5, 15.5, 5.5), kWater);
    }
    if (extras & kBigTears) {
        // Big tears are two straight streams, 4 wide, from under the eyes (x 8.5 and 19.5) down to
        // y 30.
        r.Paint(Box(8.5, 15, 12.5, 30), kWater);
        r.Paint(Box(19.5, 15, 23.5, 30), kWater);
    }
    if (extras & kSweat)
        r.Paint(Drop(26, 2, 8), kWater);
    if (extras & kSnore) {
        // A small "Z" in the corner.
        r.Paint(Stroke(23, 2, 29, 2, 0.8), kInk);
        r.Paint(Stroke(29, 2, 23, 8, 0.8), kInk);
        r.Paint(Stroke(23, 8, 29, 8, 0.8), kInk);
    }
}

Raster Face(const FaceSpec& face) {
    Raster r(kFacePixels, kFacePixels, Rgb(0xFF, 0xFF, 0xFF));
    // The shading weight is y/20 capped at 1: y 0 gives 0, y 10 gives 0.5, and y 20 or more gives
    // 1. It blends between Mix(skin, near-white, 0.35) and the plain skin.
    r.PaintShaded(Disc(16, 16, 14.5), [&face](double, double y) {
        return Mix(Mix(face.skin, Rgb(0xFF, 0xFF, 0xF0), 0.35), face.skin, y / 20 > 1 ? 1 : y / 20);
    });
    // The rim ring spans radii 13.6 to 14.8, covering the edge of the radius-14.5 disc so the
    // outline is one solid band.
    r.Paint(Ring(16, 16, 14.8, 13.6), kRim);
    // The eyes go at x 11 and 21; the true or false tells DrawEye which one is the left.
    DrawEye(r, face.eyes, 11, true);
    DrawEye(r, face.eyes, 21, false);
    DrawMouth(r, face.mouth);
    // Extras are drawn last, so tears, sweat and the snore mark lie over the eyes and mouth.
    DrawExtras(r, face.extras);
    return r;
}

Raster HeartPicture() {
    Raster r(kFacePixels, kFacePixels, Rgb(0xFF, 0xFF, 0xFF));
    // A size of 27 from top 3 gives r 8.1, lobes centred at x 7.9 and 24.1, and the tip at y 30.
    // The shading weight y/30 runs from 0.1 at the top to 1 at the tip.
    r.PaintShaded(HeartShape(16, 3, 27), [](double, double y) { return Mix(Rgb(0xFF, 0x70, 0x80), kHeart, y / 30); });
    // A short light stroke on the left lobe as a highlight.
    r.Paint(Stroke(9, 9, 11, 7, 1.0), Rgb(0xFF, 0xC0, 0xC8));
    return r;
}

// Face n is kFaces[n - 1]; the last number is the heart.
const FaceSpec kFaces[] = {
    {"微笑", kYellow, Eyes::Dots, Mouth::Smile, kNone},
    {"大笑", kYellow, Eyes::Happy, Mouth::Laugh, kNone},
    {"眨眼", kYellow, Eyes::Wink, Mouth::Smile, kNone},
    {"流泪", kYellow, Eyes::Closed, Mouth::Frown, kTears},
    {"发怒", kRed, Eyes::Angry, Mouth::Frown, kNone},
    {"惊讶", kYellow, Eyes::Wide, Mouth::Oh, kNone},
    {"害羞", kYellow, Eyes::Happy, Mouth::Small, kBlushing},
    {"酷", kYellow, Eyes::Shades, Mouth::Smile, kNone},
    {"吐舌", kYellow, Eyes::Dots, Mouth::Tongue, kNone},
    {"难过", kYellow, Eyes::Dots, Mouth::Frown, kNone},
    {"睡觉", kYellow, Eyes::Closed, Mouth::Flat, kSnore},
    {"喜欢", kYellow, Eyes::Hearts, Mouth::Smile, kNone},
    {"呲牙", kYellow, Eyes::Dots, Mouth::Grin, kNone},
    {"无语", kYellow, Eyes::Sleepy, Mouth::Flat, kNone},
    {"流汗", kYellow, Eyes::Dots, Mouth::Flat, kSweat},
    {"晕", kYellow, Eyes::Cross, Mouth::Wavy, kNone},
    {"难受", kGreen, Eyes::Sleepy, Mouth::Wavy, kNone},
    {"偷笑", kYellow, Eyes::Happy, Mouth::Small, kNone},
    {"大哭", kYellow, Eyes::Closed, Mouth::Wail, kBigTears},
    {"亲亲", kYellow, Eyes::Closed, Mouth::Kiss, kBlushing},
    {"好冷", kPale, Eyes::Dots, Mouth::Wavy, kNone},
    {"可爱", kYellow, Eyes::Wide, Mouth::Small, kBlushing},
    {"惊恐", kPale, Eyes::Wide, Mouth::Wail, kSweat},
    {"憨笑", kYellow, Eyes::Happy, Mouth::Grin, kNone},
    {"抓狂", kRed, Eyes::Cross, Mouth::Grin, kNone},
    {"调皮", kYellow, Eyes::Wink, Mouth::Tongue, kNone},
    {"思考", kYellow, Eyes::Up, Mouth::Flat, kNone},
    {"困", kYellow, Eyes::Sleepy, Mouth::Oh, kNone},
    {"尴尬", kYellow, Eyes::Dots, Mouth::Grin, kSweat},
};

// Copies the string's bytes with no change of encoding, so face.ini holds the remark literals'
// bytes as they are.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace

// Numbers the 29 kFaces entries 1 to 29 in table order and adds the heart as 30. face.ini is
// written last, with one "n=remark" line per picture, each ended by CRLF, under [Remark].
// Reordering kFaces renumbers each file and its tooltip together.
std::vector<GeneratedFile> MakeFaces() {
    std::vector<GeneratedFile> files;
    std::string ini = "[Remark]\r\n";
    int number = 0;
    for (const FaceSpec& face : kFaces) {
        ++number;
        // Each picture is flattened onto kPaper white, the colour the picker treats as
        // transparent.
        files.push_back({"faces/" + std::to_string(number) + ".bmp", EncodeBmp(Face(face), kPaper)});
        ini += std::to_string(number) + "=" + face.remark + "\r\n";
    }
    ++number;
    files.push_back({"faces/" + std::to_string(number) + ".bmp", EncodeBmp(HeartPicture(), kPaper)});
    ini += std::to_string(number) + "=爱心\r\n";
    files.push_back({"faces/face.ini", Text(ini)});
    return files;
}

}  // namespace resgen
