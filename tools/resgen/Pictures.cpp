// The executable's pictures: the default portrait (bitmap 162, icon 151), the
// padlock of the protection-password dialog (bitmap 230), the chat pane's
// emoticon and silver buttons (icons 152 and 275) and the program's icon
// (128, a mahjong tile).

#include "tools/resgen/Catalogue.h"

namespace resgen {

namespace {

// A zero pixel has alpha 0, so icons start fully transparent and only painted shapes reach the AND
// mask; Blend over such a pixel yields the painted colour at its coverage's alpha.
const uint32_t kTransparent = 0;

// Head and shoulders in a soft blue-grey.
void DrawSilhouette(Raster& r, const Shape& clip) {
    // The ellipse spans y 22 to 44, so the 32-unit raster edge cuts it into shoulders; the clip
    // keeps both parts inside the icon's card.
    const uint32_t figure = Rgb(0x6C, 0x7B, 0x95);
    r.Paint(Intersect(clip, Ellipse(16, 33, 12.5, 11)), figure);
    r.Paint(Intersect(clip, Disc(16, 12.5, 6.5)), figure);
}

Raster PortraitBitmap() {
    Raster r(32, 32, Rgb(0xDC, 0xE8, 0xF4));
    // The colour is sampled at pixel centres, so t runs from about 0.016 at the top row to 0.98 at
    // the bottom, not the full 0 to 1.
    r.PaintShaded(Box(0, 0, 32, 32), [](double, double y) {
        return Mix(Rgb(0xEE, 0xF4, 0xFA), Rgb(0xC4, 0xD6, 0xEA), y / 32);
    });
    DrawSilhouette(r, Box(0, 0, 32, 32));
    return r;
}

// Called at 32 and 16 pixels; the design units are the same, so only the scale differs. The card
// leaves a one-unit transparent margin, and the inner box, inset a further 1.5 units, leaves the
// card's colour as a border.
Raster PortraitIcon(int size) {
    Raster r(size, size, kTransparent);
    const Shape card = RoundBox(1, 1, 31, 31, 5);
    r.Paint(card, Rgb(0x8A, 0x9C, 0xB4));
    const Shape inner = RoundBox(2.5, 2.5, 29.5, 29.5, 4);
    r.PaintShaded(inner, [](double, double y) {
        return Mix(Rgb(0xEE, 0xF4, 0xFA), Rgb(0xC4, 0xD6, 0xEA), y / 32);
    });
    DrawSilhouette(r, inner);
    return r;
}

Raster Padlock() {
    Raster r(32, 32, Rgb(0xFF, 0xFF, 0xFF));
    const uint32_t steel = Rgb(0x8C, 0x94, 0x9C);
    // The ring is clipped to y below 13, keeping its upper arch; the legs span 7.5 to 10.5 and
    // 21.5 to 24.5, the ring's thickness at x 16 minus 8.5 and minus 5.5, and reach y 17 so the
    // body hides their ends.
    r.Paint(Intersect(Ring(16, 12, 8.5, 5.5), Box(0, 0, 32, 13)), steel);
    r.Paint(Box(7.5, 12, 10.5, 17), steel);
    r.Paint(Box(21.5, 12, 24.5, 17), steel);
    r.Paint(RoundBox(4.5, 14.5, 27.5, 30.5, 3.5), Rgb(0x9A, 0x6B, 0x10));
    // The body starts at y 15.5, so t runs from about 0.03 to 0.97 over it.
    r.PaintShaded(RoundBox(5.5, 15.5, 26.5, 29.5, 3), [](double, double y) {
        return Mix(Rgb(0xF8, 0xD2, 0x60), Rgb(0xC8, 0x8C, 0x18), (y - 15) / 15);
    });
    const uint32_t hole = Rgb(0x4A, 0x32, 0x08);
    r.Paint(Disc(16, 20.5, 2.4), hole);
    r.Paint(Polygon({{14.6, 21.5}, {17.4, 21.5}, {18.2, 26.5}, {13.8, 26.5}}), hole);
    return r;
}

Raster Smiley(int size) {
    Raster r(size, size, kTransparent);
    r.Paint(Disc(16, 16, 14.8), Rgb(0xA0, 0x6A, 0x00));
    r.PaintShaded(Disc(16, 16, 13.5), [](double x, double y) {
        // The squared distance from the highlight at (12, 10) divided by 400 reaches 1 at 20
        // units; beyond that the darker yellow holds through the cap.
        double d = ((x - 12) * (x - 12) + (y - 10) * (y - 10)) / 400;
        return Mix(Rgb(0xFF, 0xF2, 0x70), Rgb(0xF5, 0xB8, 0x10), d > 1 ? 1 : d);
    });
    const uint32_t ink = Rgb(0x5A, 0x38, 0x00);
    r.Paint(Ellipse(11.5, 12, 2, 2.8), ink);
    r.Paint(Ellipse(20.5, 12, 2, 2.8), ink);
    // Only the lower part of the ring, y 17 and below, is kept, leaving a curved mouth.
    r.Paint(Intersect(Ring(16, 15, 9.5, 7.3), Box(0, 17, 32, 32)), ink);
    return r;
}

Raster SilverIngot(int size) {
    Raster r(size, size, kTransparent);
    const uint32_t edge = Rgb(0x5E, 0x68, 0x72);
    const Shape hull = Intersect(Ellipse(16, 18, 13, 10), Box(0, 18, 32, 32));
    const Shape brim = Union(Ellipse(16, 18.5, 15, 3.4), Union(Ellipse(3.8, 15.5, 3.4, 3.2), Ellipse(28.2, 15.5, 3.4, 3.2)));
    const Shape dome = Intersect(Disc(16, 15.5, 7), Box(0, 0, 32, 18.5));
    // An outline first, one unit larger, then the silver parts over it.
    r.Paint(Intersect(Ellipse(16, 18, 14, 11), Box(0, 17, 32, 32)), edge);
    // Each outline part repeats a silver part with its radii grown by one unit, and the hull's
    // clip starts one unit higher, so only a one-unit rim of the edge colour stays visible.
    r.Paint(Union(Ellipse(16, 18.5, 16, 4.4), Union(Ellipse(3.8, 15.5, 4.3, 4.1), Ellipse(28.2, 15.5, 4.3, 4.1))), edge);
    r.Paint(Intersect(Disc(16, 15.5, 8), Box(0, 0, 32, 18.5)), edge);
    // The hull spans y 18 to 28, which is why the gradient divides (y - 18) by 10.
    r.PaintShaded(hull, [](double, double y) {
        return Mix(Rgb(0xC8, 0xD0, 0xD8), Rgb(0x84, 0x90, 0x9C), (y - 18) / 10);
    });
    r.Paint(brim, Rgb(0xE2, 0xE7, 0xEC));
    r.PaintShaded(dome, [](double x, double y) {
        double d = ((x - 13.5) * (x - 13.5) + (y - 12) * (y - 12)) / 60;
        return Mix(Rgb(0xFF, 0xFF, 0xFF), Rgb(0xA8, 0xB2, 0xBC), d > 1 ? 1 : d);
    });
    return r;
}

Raster TileIcon(int size) {
    Raster r(size, size, kTransparent);
    r.Paint(RoundBox(7, 3, 28, 31, 3.5), Rgb(0x1E, 0x6B, 0x3E));   // the tile's green back
    r.Paint(RoundBox(4, 1, 25, 29, 3.5), Rgb(0x9C, 0x92, 0x78));   // face edge
    r.PaintShaded(RoundBox(5, 2, 24, 28, 2.8), [](double x, double y) {
        // Dividing x + y by 56 makes the shade run diagonally from the top-left to the
        // bottom-right of the face.
        return Mix(Rgb(0xFF, 0xFC, 0xF2), Rgb(0xEA, 0xE0, 0xC6), (x + y) / 56);
    });
    const uint32_t red = Rgb(0xC8, 0x10, 0x2E);
    // The outer box minus the inner box leaves a two-unit frame; the bar drawn next crosses it
    // vertically.
    r.Paint(Minus(Box(8.5, 10, 20.5, 19), Box(10.5, 12, 18.5, 17)), red);
    r.Paint(Box(13.5, 5.5, 15.5, 25.5), red);
    return r;
}

// The images enter the ICO directory in the order of the sizes given.
GeneratedFile Icon(const std::string& path, Raster (*draw)(int), std::vector<int> sizes) {
    std::vector<Raster> images;
    for (int size : sizes)
        images.push_back(draw(size));
    return {path, EncodeIco(images)};
}

}  // namespace

std::vector<GeneratedFile> MakePictures() {
    return {
        {"bitmaps/portrait.bmp", EncodeBmp(PortraitBitmap(), 0xFFFFFF)},
        {"bitmaps/padlock.bmp", EncodeBmp(Padlock(), 0xFFFFFF)},
        Icon("icons/portrait.ico", PortraitIcon, {32, 16}),
        // The chat pane's buttons load their icons at the icon's own size and
        // are about 17 pixels high: one 16 x 16 image each.
        Icon("icons/face.ico", Smiley, {16}),
        Icon("icons/silver.ico", SilverIngot, {16}),
        Icon("icons/program.ico", TileIcon, {32, 16, 48}),
    };
}

}  // namespace resgen
