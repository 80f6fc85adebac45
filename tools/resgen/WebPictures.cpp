// The pictures of the run's web pages (res/web/, served by tools/webserver):
// the advert pane's banner, three tiles on a warm band.

#include "tools/resgen/Catalogue.h"

namespace resgen {

namespace {

// 200 x 100 pixels: 32 x 16 design units.
Raster Banner() {
    Raster r(200, 100, Rgb(0, 0, 0));
    r.PaintShaded(Box(0, 0, 32, 16), [](double x, double y) {
        return Mix(Mix(Rgb(0xB8, 0x1E, 0x2C), Rgb(0xE8, 0x8A, 0x1C), x / 32), Rgb(0x6A, 0x10, 0x18), y / 40);
    });
    r.Paint(Box(0, 12.6, 32, 13.2), Rgb(0xF6, 0xD8, 0x6A));
    const uint32_t dots[] = {Rgb(0x1E, 0x6B, 0x3E), Rgb(0xC8, 0x2A, 0x22), Rgb(0x1C, 0x4E, 0x96)};
    for (int i = 0; i < 3; ++i) {
        const double x = 5.5 + i * 7.5;
        r.Paint(RoundBox(x, 2.2, x + 6, 11.2, 0.9), Rgb(0x5A, 0x3A, 0x1E));
        r.Paint(RoundBox(x + 0.4, 2.5, x + 5.6, 10.7, 0.8), Rgb(0xFB, 0xF6, 0xE6));
        r.Paint(Ring(x + 3, 6.6, 2.1, 1.4), dots[i]);
        r.Paint(Disc(x + 3, 6.6, 0.7), dots[i]);
    }
    return r;
}

}  // namespace

std::vector<GeneratedFile> MakeWebPictures() {
    return {{"web/advert/banner.bmp", EncodeBmp(Banner(), 0)}};
}

}  // namespace resgen
