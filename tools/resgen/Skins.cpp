// The two skins shipped with the client, each a folder under skins/ with its
// "skin.ini", "skin.ico" and the pictures the ini names: "skin1" in jade
// green and "skin2" in lake blue. Both are drawn by the same code from a
// palette of their own, so they differ in colour only.

#include <cmath>
#include <cstdint>
#include <string>

#include "tools/resgen/Catalogue.h"

namespace resgen {

namespace {

struct Palette {
    const char* folder;     // under skins/
    const char* name;       // [SKIN] Name (GBK in the file)
    uint32_t felt;          // the table's cloth
    uint32_t feltLight;     // its weave highlights
    uint32_t deep;          // bars and borders, dark
    uint32_t bright;        // bars and borders, light
    uint32_t paper;         // dialog backgrounds
    uint32_t paperLine;     // their faint pattern
    uint32_t accent;        // the emblem and the dealer token
    const char* colorLines; // the ini's colour sections
};

// The numbers of the ini beside the pictures below.
constexpr int kDlgBarLeftWidth = 96;
// The operate bar's buttons (the ini's BTNWidth and BTNHeight): each
// picture holds the four frames of a button side by side.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 36;
// Their control ids and files, left to right on the bar.
struct OperateButton {
    int id;
    const char* file;
};
constexpr OperateButton kOperateButtons[] = {
    {1001, "btn_rules.bmp"}, {1002, "btn_settings.bmp"}, {1003, "btn_idle.bmp"}, {1004, "btn_leave.bmp"}};
enum ButtonState { kNormal, kHover, kPressed, kDisabled, kButtonStates };

uint32_t Red(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

// A colour scaled brighter (factor above 1) or darker, each channel capped.
uint32_t Shade(uint32_t c, double factor) {
    auto channel = [factor](uint32_t v) {
        const double scaled = v * factor;
        return static_cast<uint32_t>(scaled > 255 ? 255 : scaled);
    };
    return Rgb(channel(Red(c)), channel(Green(c)), channel(Blue(c)));
}

// A small integer hash of a pixel position: a fixed grain for the cloth.
uint32_t Grain(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Paints every pixel with a colour of its pixel position.
void FillPixels(Raster& r, uint32_t (*colour)(const Palette&, int, int, int, int), const Palette& p) {
    const double unit = 32.0 / r.Width();
    const double designHeight = r.Height() * unit;
    const int width = r.Width();
    const int height = r.Height();
    r.PaintShaded(Box(0, 0, 32, designHeight), [&](double x, double y) {
        return colour(p, static_cast<int>(x / unit), static_cast<int>(y / unit), width, height);
    });
}

// The cloth: the felt colour with a fine grain and a diagonal weave whose
// period divides the picture's size, so that copies side by side join.
uint32_t Cloth(const Palette& p, int x, int y, int, int) {
    const int weave = ((x + y) % 8 == 0 || (x - y + 128) % 8 == 0) ? 1 : 0;
    const double grain = (static_cast<int>(Grain(x, y) & 0xFF) - 128) / 128.0; // -1 .. 1
    const uint32_t base = weave ? Mix(p.felt, p.feltLight, 0.18) : p.felt;
    return Shade(base, 1.0 + 0.05 * grain);
}

// A bar lit from one side: light edge, body, dark edge across its thickness.
uint32_t BarAcross(const Palette& p, int position, int thickness) {
    if (position == 0)
        return p.bright;
    if (position == thickness - 1)
        return Shade(p.deep, 0.7);
    return Mix(Mix(p.bright, p.deep, 0.35), p.deep, static_cast<double>(position) / thickness);
}

uint32_t SplitterVertical(const Palette& p, int x, int, int width, int) {
    return BarAcross(p, x, width);
}

uint32_t SplitterHorizontal(const Palette& p, int, int y, int, int height) {
    return BarAcross(p, y, height);
}

// The dialog bar: a vertical gradient from light to deep with a bright top
// line and a dark bottom line; the left part is drawn over by the emblem.
uint32_t DlgBarBand(const Palette& p, int, int y, int, int height) {
    if (y == 0)
        return p.bright;
    if (y == height - 1)
        return Shade(p.deep, 0.6);
    return Mix(Mix(p.bright, p.deep, 0.2), p.deep, static_cast<double>(y) / height);
}

// The operate bar: the same gradient, softer, with a faint line every 16 rows.
uint32_t OperateBand(const Palette& p, int, int y, int, int height) {
    const uint32_t body = Mix(Mix(p.paper, p.deep, 0.25), p.deep, 0.6 * y / height);
    return y % 16 == 15 ? Shade(body, 0.92) : body;
}

// Dialog paper: the paper colour with a faint lattice every 8 pixels.
uint32_t Paper(const Palette& p, int x, int y, int, int) {
    return (x % 8 == 0 || y % 8 == 0) ? p.paperLine : p.paper;
}

Raster Filled(int width, int height, uint32_t (*colour)(const Palette&, int, int, int, int), const Palette& p) {
    Raster r(width, height, Rgb(0, 0, 0));
    FillPixels(r, colour, p);
    return r;
}

Raster DlgBar(const Palette& p) {
    Raster r = Filled(256, 32, DlgBarBand, p);
    // The emblem in the left part: three overlapping tiles, the design space
    // being 32 units for 256 pixels (8 pixels a unit, 4 units high).
    const double unit = 32.0 / 256;
    const double left = 12 * unit;
    for (int i = 0; i < 3; ++i) {
        const double x = left + i * 14 * unit;
        r.Paint(RoundBox(x, 5 * unit, x + 16 * unit, 27 * unit, 2 * unit), Shade(p.deep, 0.6));
        r.Paint(RoundBox(x + unit, 6 * unit, x + 15 * unit, 26 * unit, 2 * unit), Rgb(0xF8, 0xF4, 0xE8));
        r.Paint(Disc(x + 8 * unit, 16 * unit, 3.5 * unit), p.accent);
    }
    // A groove closing the left part.
    const double groove = kDlgBarLeftWidth * unit;
    r.Paint(Box(groove - 2 * unit, 3 * unit, groove - unit, 29 * unit), Shade(p.deep, 0.6));
    r.Paint(Box(groove - unit, 3 * unit, groove, 29 * unit), p.bright);
    return r;
}

// The dealer's token: a coin in the accent colour with a ring and a diamond.
Raster Dealer(const Palette& p) {
    Raster r(24, 24, Rgb(0xFF, 0xFF, 0xFF));
    r.Paint(Disc(16, 16, 15), Shade(p.accent, 0.6));
    r.PaintShaded(Disc(16, 16, 13.5), [&p](double x, double y) {
        const double d = ((x - 12) * (x - 12) + (y - 11) * (y - 11)) / 450;
        return Mix(Shade(p.accent, 1.4), p.accent, d > 1 ? 1 : d);
    });
    r.Paint(Ring(16, 16, 10.5, 9), Rgb(0xFF, 0xF4, 0xD0));
    r.Paint(Polygon({{16, 9}, {23, 16}, {16, 23}, {9, 16}}), Rgb(0xFF, 0xF4, 0xD0));
    return r;
}

// ---- The operate bar's buttons ----
// A frame is 50 x 36 pixels, 32 x 23 design units; the picture sits on a
// plate in the skin's colours, and each button has a shape and a colour of
// its own: a blue book (the rules page), a steel gear (settings), a tile
// (the idle button) and a red disc with an arrow (leave).

constexpr double kCentreX = 16;
constexpr double kCentreY = 11.5;
constexpr double kPi = 3.14159265358979323846;

// A colour as the state shows it: lit, darker, or grey and faded.
uint32_t Tone(uint32_t c, ButtonState state, const Palette& p) {
    switch (state) {
    case kHover:
        return Shade(c, 1.18);
    case kPressed:
        return Shade(c, 0.82);
    case kDisabled: {
        const uint32_t grey = (Red(c) * 299 + Green(c) * 587 + Blue(c) * 114) / 1000;
        return Mix(Rgb(grey, grey, grey), p.paper, 0.55);
    }
    default:
        return c;
    }
}

void Plate(Raster& r, const Palette& p, ButtonState state) {
    r.Paint(RoundBox(0.4, 0.4, 31.6, 22.6, 3), Tone(Shade(p.deep, 0.7), state, p));
    const uint32_t top = Tone(state == kHover ? p.bright : Mix(p.bright, p.paper, 0.5), state, p);
    const uint32_t bottom = Tone(Mix(p.bright, p.deep, 0.45), state, p);
    r.PaintShaded(RoundBox(1.1, 1.1, 30.9, 21.9, 2.6), [=](double, double y) {
        return state == kPressed ? Mix(bottom, top, y / 23) : Mix(top, bottom, y / 23);
    });
}

// A rectangle of the given length and half width around the line from the
// centre at an angle, between two radii.
Shape Tooth(double cx, double cy, double angle, double from, double to, double halfWidth) {
    const double c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](double along, double across) {
        return std::make_pair(cx + along * c - across * s, cy + along * s + across * c);
    };
    return Polygon({at(from, -halfWidth), at(to, -halfWidth), at(to, halfWidth), at(from, halfWidth)});
}

void BookIcon(Raster& r, double cx, double cy, const Palette& p, ButtonState state) {
    const uint32_t cover = Tone(Rgb(0x2A, 0x5C, 0xAA), state, p);
    const uint32_t page = Tone(Rgb(0xFB, 0xF8, 0xEE), state, p);
    r.Paint(Polygon({{cx - 8, cy - 5}, {cx, cy - 3.5}, {cx + 8, cy - 5}, {cx + 8, cy + 6}, {cx, cy + 7.5},
                     {cx - 8, cy + 6}}),
            cover);
    r.Paint(Polygon({{cx - 7, cy - 5.5}, {cx - 0.4, cy - 4}, {cx - 0.4, cy + 6}, {cx - 7, cy + 4.8}}), page);
    r.Paint(Polygon({{cx + 0.4, cy - 4}, {cx + 7, cy - 5.5}, {cx + 7, cy + 4.8}, {cx + 0.4, cy + 6}}), page);
    for (int line = 0; line < 3; ++line) {
        const double y = cy - 2.2 + line * 2.6;
        r.Paint(Stroke(cx - 5.6, y - 0.6, cx - 1.8, y, 0.35), cover);
        r.Paint(Stroke(cx + 1.8, y, cx + 5.6, y - 0.6, 0.35), cover);
    }
}

void GearIcon(Raster& r, double cx, double cy, const Palette& p, ButtonState state) {
    const uint32_t steel = Tone(Rgb(0x4E, 0x58, 0x62), state, p);
    Shape gear = Ring(cx, cy, 5.6, 2.3);
    for (int i = 0; i < 8; ++i)
        gear = Union(gear, Tooth(cx, cy, i * kPi / 4, 4.5, 8, 1.4));
    r.Paint(Minus(gear, Disc(cx, cy, 2.3)), steel);
    r.Paint(Ring(cx, cy, 3.6, 2.3), Tone(Rgb(0x8C, 0x96, 0xA0), state, p));
}

void TileIcon(Raster& r, double cx, double cy, const Palette& p, ButtonState state) {
    r.Paint(RoundBox(cx - 5.5, cy - 7.5, cx + 5.5, cy + 7.5, 1.6), Tone(Shade(p.deep, 0.6), state, p));
    r.Paint(RoundBox(cx - 4.7, cy - 6.7, cx + 4.7, cy + 6.7, 1.3), Tone(Rgb(0xF8, 0xF4, 0xE8), state, p));
    r.Paint(Ring(cx, cy, 3.6, 2.4), Tone(p.accent, state, p));
    r.Paint(Disc(cx, cy, 1.2), Tone(p.accent, state, p));
}

void LeaveIcon(Raster& r, double cx, double cy, const Palette& p, ButtonState state) {
    r.Paint(Disc(cx, cy, 8), Tone(Rgb(0x9C, 0x1E, 0x18), state, p));
    r.Paint(Disc(cx, cy, 7.2), Tone(Rgb(0xD8, 0x3A, 0x2E), state, p));
    const uint32_t white = Tone(Rgb(0xFF, 0xFF, 0xFF), state, p);
    r.Paint(Box(cx - 4.5, cy - 1.2, cx + 1.5, cy + 1.2), white);
    r.Paint(Polygon({{cx + 0.5, cy - 4.2}, {cx + 5, cy}, {cx + 0.5, cy + 4.2}}), white);
}

Raster ButtonFrame(const Palette& p, int button, ButtonState state) {
    Raster r(kButtonWidth, kButtonHeight, Rgb(0, 0, 0));
    FillPixels(r, OperateBand, p);
    Plate(r, p, state);
    // Pressed, the picture moves one pixel right and down.
    const double shift = state == kPressed ? 32.0 / kButtonWidth : 0;
    void (*const icons[])(Raster&, double, double, const Palette&, ButtonState) = {BookIcon, GearIcon, TileIcon,
                                                                                   LeaveIcon};
    icons[button](r, kCentreX + shift, kCentreY + shift, p, state);
    return r;
}

Raster ButtonStrip(const Palette& p, int button) {
    Raster strip(kButtonWidth * kButtonStates, kButtonHeight, Rgb(0, 0, 0));
    for (int state = 0; state < kButtonStates; ++state)
        strip.Place(ButtonFrame(p, button, static_cast<ButtonState>(state)), state * kButtonWidth, 0);
    return strip;
}

// The skin's icon: a rounded swatch of the cloth with a light tile on it.
Raster SwatchIcon(const Palette& p, int size) {
    Raster r(size, size, 0);
    r.Paint(RoundBox(1, 1, 31, 31, 6), Shade(p.deep, 0.6));
    r.PaintShaded(RoundBox(2.5, 2.5, 29.5, 29.5, 5), [&p](double, double y) {
        return Mix(Shade(p.felt, 1.35), p.felt, y / 32);
    });
    r.Paint(RoundBox(10, 7, 22, 25, 2.5), Rgb(0xF8, 0xF4, 0xE8));
    r.Paint(Disc(16, 16, 3.5), p.accent);
    return r;
}

std::string SkinIni(const Palette& p) {
    std::string ini;
    ini += "[SKIN]\r\nName=";
    ini += p.name;
    ini += "\r\n\r\n";
    ini += "[BitmapResource]\r\n"
           "TableBK=table.bmp\r\n"
           "SplitterVerBK=splitter_ver.bmp\r\n"
           "SplitterHorBK=splitter_hor.bmp\r\n"
           "DlgBarBK=dlgbar.bmp\r\n"
           "DlgBarBKLeftWidth=" +
           std::to_string(kDlgBarLeftWidth) +
           "\r\n"
           "OperateBK=operate.bmp\r\n"
           "DialogBK=dialog.bmp\r\n"
           "CommDlgBK=dialog.bmp\r\n"
           "MJ_ZHUANG=dealer.bmp\r\n";
    for (const OperateButton& button : kOperateButtons)
        ini += "FlatButton" + std::to_string(button.id) + "=" + button.file + "\r\n";
    ini += "\r\n[DLGBAR]\r\nAdvertLeft=" + std::to_string(kDlgBarLeftWidth + 4) + "\r\nAdvertTop=3\r\nBTNWidth=" +
           std::to_string(kButtonWidth) + "\r\nBTNHeight=" + std::to_string(kButtonHeight) + "\r\n\r\n";
    ini += "[SPLITTER]\r\nVerWidth=8\r\nHorHeight=6\r\n\r\n";
    ini += p.colorLines;
    return ini;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void AddSkin(std::vector<GeneratedFile>& files, const Palette& p) {
    const std::string folder = std::string("skins/") + p.folder + "/";
    files.push_back({folder + "skin.ini", Text(SkinIni(p))});
    files.push_back({folder + "skin.ico", EncodeIco({SwatchIcon(p, 32), SwatchIcon(p, 16)})});
    files.push_back({folder + "table.bmp", EncodeBmp(Filled(128, 128, Cloth, p), 0)});
    files.push_back({folder + "splitter_ver.bmp", EncodeBmp(Filled(8, 64, SplitterVertical, p), 0)});
    files.push_back({folder + "splitter_hor.bmp", EncodeBmp(Filled(64, 6, SplitterHorizontal, p), 0)});
    files.push_back({folder + "dlgbar.bmp", EncodeBmp(DlgBar(p), 0)});
    files.push_back({folder + "operate.bmp", EncodeBmp(Filled(96, 64, OperateBand, p), 0)});
    files.push_back({folder + "dialog.bmp", EncodeBmp(Filled(64, 64, Paper, p), 0)});
    files.push_back({folder + "dealer.bmp", EncodeBmp(Dealer(p), 0xFFFFFF)});
    for (int i = 0; i < 4; ++i)
        files.push_back({folder + kOperateButtons[i].file, EncodeBmp(ButtonStrip(p, i), 0)});
}

// Colour sections: the frame's edges, the shared dialogs' colours and the
// library's numbered colours (0 dialog background, 1 text, 2 separator).
const Palette kJade = {
    "skin1", "翠绿",
    Rgb(0x1E, 0x6B, 0x3E), Rgb(0x7C, 0xC8, 0x8E), Rgb(0x1F, 0x5C, 0x3A), Rgb(0xB8, 0xE2, 0xC2),
    Rgb(0xE6, 0xF2, 0xE6), Rgb(0xD6, 0xE8, 0xD8), Rgb(0xC8, 0x3A, 0x2A),
    "[FRAMECOLOR]\r\nLeftIn=16 60 36\r\nLeftOut=64 128 88\r\nRightIn=176 220 188\r\nRightOut=230 244 234\r\n\r\n"
    "[CommColors]\r\nWaitBarfg=46 70 26\r\nWaitBarbg=115 148 66\r\nTableColor=30 107 62\r\n\r\n"
    "[SkinColor]\r\nColor0=230 242 230\r\nColor1=20 48 30\r\nColor2=96 150 110\r\n",
};

const Palette kLake = {
    "skin2", "湖蓝",
    Rgb(0x1C, 0x4E, 0x86), Rgb(0x84, 0xB4, 0xE8), Rgb(0x1E, 0x46, 0x78), Rgb(0xBC, 0xD6, 0xF2),
    Rgb(0xE6, 0xEE, 0xF8), Rgb(0xD4, 0xE0, 0xF0), Rgb(0xE0, 0x9A, 0x1C),
    "[FRAMECOLOR]\r\nLeftIn=14 36 70\r\nLeftOut=60 96 150\r\nRightIn=178 202 232\r\nRightOut=232 240 250\r\n\r\n"
    "[CommColors]\r\nWaitBarfg=30 58 100\r\nWaitBarbg=84 128 190\r\nTableColor=28 78 134\r\n\r\n"
    "[SkinColor]\r\nColor0=230 238 248\r\nColor1=18 34 64\r\nColor2=100 132 182\r\n",
};

}  // namespace

std::vector<GeneratedFile> MakeSkins() {
    std::vector<GeneratedFile> files;
    AddSkin(files, kJade);
    AddSkin(files, kLake);
    return files;
}

}  // namespace resgen
