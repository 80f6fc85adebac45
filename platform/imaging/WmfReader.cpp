#include "platform/imaging/WmfReader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>
// libwmf's own copy of gd, whose image its gd device draws on.
#include <libwmf/gd/gd.h>
// libwmf names its integer types by macros that would clash with our readers.
#undef U8
#undef U16
#undef U32
#undef S16
#undef S32

#include "platform/imaging/ByteReader.h"

namespace platform::imaging {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kHeaderBytes = 18;
constexpr uint16_t kHeaderWords = 9;
constexpr size_t kRecordHeaderWords = 3; // size (32 bits) and function
constexpr uint16_t kEof = 0x0000;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
// libwmf measures a placeable metafile in points.
constexpr float kPointsPerInch = 72;
// Each shape is charged the pixels of its box; a metafile may paint its
// picture this many times over (and a small picture a million pixels), so
// that a file of many huge shapes cannot keep the decoder busy for long.
constexpr double kWmfPaintsOfThePicture = 256;
constexpr double kWmfSmallPictureBudget = 1u << 20;
// All that libwmf may hold at once while it plays a metafile: it sizes the
// bitmaps inside a metafile by their headers alone.
constexpr size_t kWmfPlayerBytes = 2 * kMaxPictureBytes;
// The most pixels a bitmap's byte can hold: 1 bit a pixel takes 8, and a
// run-length code 255 in two bytes.
constexpr uint64_t kDibPixelsPerByte = 128;

// What the headers and records say of the picture before libwmf plays it.
struct Metafile {
    bool placeable = false;
    int16_t boxLeft = 0;
    int16_t boxTop = 0;
    uint16_t unitsPerInch = 0;
    bool hasWindowOrg = false;
    bool hasWindowExt = false;
    int windowExtX = 0;
    int windowExtY = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The placeable header: key, handle, bounding box, units an inch, reserved,
// checksum. The box's extent at our dots an inch is the picture's size.
bool DecodePlaceable(const ByteReader& in, Metafile& m) {
    uint16_t l = 0, t = 0, r = 0, b = 0, inch = 0;
    if (!in.U16(6, l) || !in.U16(8, t) || !in.U16(10, r) || !in.U16(12, b) || !in.U16(14, inch) || inch == 0)
        return false;
    m.placeable = true;
    m.boxLeft = static_cast<int16_t>(std::min(int16_t(l), int16_t(r)));
    m.boxTop = static_cast<int16_t>(std::min(int16_t(t), int16_t(b)));
    m.unitsPerInch = inch;
    m.width = static_cast<uint32_t>(std::abs(int16_t(r) - int16_t(l))) * kWmfDotsPerInch / inch;
    m.height = static_cast<uint32_t>(std::abs(int16_t(b) - int16_t(t))) * kWmfDotsPerInch / inch;
    return true;
}

// The metafile header: type (1 memory, 2 disk), header words, version, size,
// number of objects, largest record, unused.
bool DecodeHeader(const ByteReader& in, size_t offset) {
    uint16_t type = 0, words = 0, version = 0;
    if (!in.U16(offset, type) || !in.U16(offset + 2, words) || !in.U16(offset + 4, version) ||
        !in.Has(offset, kHeaderBytes))
        return false;
    return (type == 1 || type == 2) && words == kHeaderWords && (version == 0x0100 || version == 0x0300);
}

// Walks every record up to the end record, noting the window records; false
// when one runs past the data or the end record is missing. A plain
// metafile is as large as its first window extent.
bool WalkRecords(const ByteReader& in, size_t pos, Metafile& m) {
    while (true) {
        uint32_t words = 0;
        uint16_t function = 0;
        if (!in.U32(pos, words) || !in.U16(pos + 4, function) || words < kRecordHeaderWords ||
            !in.Has(pos, size_t(words) * 2))
            return false;
        if (function == kEof)
            return true;
        uint16_t y = 0, x = 0;
        const bool twoParams = words >= kRecordHeaderWords + 2 && in.U16(pos + 6, y) && in.U16(pos + 8, x);
        m.hasWindowOrg = m.hasWindowOrg || (function == kSetWindowOrg && twoParams);
        if (function == kSetWindowExt && twoParams && !m.hasWindowExt) {
            m.hasWindowExt = true;
            m.windowExtX = std::abs(int16_t(x));
            m.windowExtY = std::abs(int16_t(y));
        }
        pos += size_t(words) * 2;
    }
}

// The picture's rectangle in libwmf's device units: points from the window's
// origin for a placeable metafile, logical units for a plain one. A placeable
// metafile that sets no window origin has its box's corner there.
wmfD_Rect FrameInDeviceUnits(const Metafile& m) {
    if (!m.placeable)
        return {{0, 0}, {float(m.windowExtX), float(m.windowExtY)}};
    const float scale = kPointsPerInch / m.unitsPerInch;
    const float left = m.hasWindowOrg ? 0 : m.boxLeft * scale;
    const float top = m.hasWindowOrg ? 0 : m.boxTop * scale;
    return {{left, top}, {left + m.width * kPointsPerInch / kWmfDotsPerInch,
                          top + m.height * kPointsPerInch / kWmfDotsPerInch}};
}

// libwmf's memory, counted: an allocation that would take it past its
// limit fails, and libwmf leaves out what it was reading (a bitmap) or stops
// the play with an error.
class PlayerMemory {
public:
    void Attach(wmfAPI_Options& options) {
        options.context = this;
        options.malloc = [](void* c, size_t size) { return static_cast<PlayerMemory*>(c)->Resize(nullptr, size); };
        options.realloc = [](void* c, void* block, size_t size) {
            return static_cast<PlayerMemory*>(c)->Resize(block, size);
        };
        options.free = [](void* c, void* block) { static_cast<PlayerMemory*>(c)->Free(block); };
    }

private:
    // Each block starts with its size, padded to keep the block aligned.
    static constexpr size_t kHeader = alignof(std::max_align_t);

    void* Resize(void* block, size_t size) {
        char* start = block ? static_cast<char*>(block) - kHeader : nullptr;
        const size_t old = start ? *reinterpret_cast<size_t*>(start) : 0;
        if (size > kWmfPlayerBytes || m_held - old + size > kWmfPlayerBytes)
            return nullptr;
        auto* grown = static_cast<char*>(std::realloc(start, size + kHeader));
        if (!grown)
            return nullptr;
        m_held = m_held - old + size;
        *reinterpret_cast<size_t*>(grown) = size;
        return grown + kHeader;
    }
    void Free(void* block) {
        if (!block)
            return;
        char* start = static_cast<char*>(block) - kHeader;
        m_held -= *reinterpret_cast<size_t*>(start);
        std::free(start);
    }

    size_t m_held = 0;
};

// One play of a metafile by libwmf's gd device on a background of one
// colour. libwmf's device functions are wrapped: the image is filled with the
// background when it is made and its pixels kept before the device throws it
// away; every shape has its far points pulled in to a margin around the
// picture and is charged its pixels against a budget, since the device walks
// a shape's whole box; ellipses go to the device as polygons, since it fills
// none itself.
class Play {
public:
    Play(const Metafile& m, uint32_t background)
        : m_metafile(m), m_background(background), m_frame(FrameInDeviceUnits(m)),
          m_scaleX(m.width / std::max<double>(m_frame.BR.x - m_frame.TL.x, 1e-6)),
          m_scaleY(m.height / std::max<double>(m_frame.BR.y - m_frame.TL.y, 1e-6)),
          m_margin(2.0 * std::max(m.width, m.height) + 16),
          m_budget(kWmfPaintsOfThePicture * m.width * m.height + kWmfSmallPictureBudget) {}

    // 0x00RRGGBB words, top row first; empty with the error set when libwmf
    // fails or the metafile draws more than its budget.
    std::vector<uint32_t> Run(std::vector<uint8_t>& bytes, std::string& error) {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        m_memory.Attach(options);
        const unsigned long flags =
            WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        wmfAPI* api = nullptr;
        if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api) {
            if (api)
                wmf_api_destroy(api);
            error = "WMF player cannot start";
            return {};
        }
        Wrap(api);
        wmfD_Rect drawn{};
        wmfD_Rect frame = m_frame;
        wmf_gd_t* device = WMF_GD_GetData(api);
        if (wmf_mem_open(api, bytes.data(), static_cast<long>(bytes.size())) == wmf_E_None && api->err == wmf_E_None &&
            wmf_scan(api, 0, &drawn) == wmf_E_None && api->err == wmf_E_None) {
            // A gd image that writes nowhere: the device frees it itself.
            device->type = wmf_gd_png;
            device->flags &= ~static_cast<unsigned long>(WMF_GD_OUTPUT_FILE | WMF_GD_OUTPUT_MEMORY);
            device->width = m_metafile.width;
            device->height = m_metafile.height;
            device->bbox = frame;
            wmf_play(api, 0, &frame);
        }
        const bool played = api->err == wmf_E_None && m_pixels.size() == size_t(m_metafile.width) * m_metafile.height;
        wmf_api_destroy(api);
        if (!played) {
            error = m_budget < 0 ? "WMF draws too much" : "WMF data corrupt or not drawable";
            return {};
        }
        return std::move(m_pixels);
    }

private:
    template <typename Draw>
    using DrawFunction = void (*)(wmfAPI*, Draw*);

    static Play& Of(wmfAPI* api) { return *static_cast<Play*>(api->user_data); }

    // A drawing passed on to the device once its points are pulled in and
    // its cost is within the budget.
    template <typename Draw, DrawFunction<Draw> wmfFunctionReference::*entry>
    static void Guarded(wmfAPI* api, Draw* draw) {
        Play& play = Of(api);
        if (play.Admit(api, *draw))
            (play.m_device.*entry)(api, draw);
    }

    void Wrap(wmfAPI* api) {
        api->user_data = this;
        auto* f = static_cast<wmfFunctionReference*>(api->function_reference);
        m_device = *f;
        using F = wmfFunctionReference;
        f->device_begin = [](wmfAPI* a) { Of(a).Begin(a); };
        f->device_end = [](wmfAPI* a) { Of(a).End(a); };
        f->draw_ellipse = [](wmfAPI* a, wmfDrawArc_t* arc) {
            if (Of(a).Admit(a, *arc))
                Of(a).Ellipse(a, *arc);
        };
        f->flood_interior = Guarded<wmfFlood_t, &F::flood_interior>;
        f->flood_exterior = Guarded<wmfFlood_t, &F::flood_exterior>;
        f->draw_pixel = Guarded<wmfDrawPixel_t, &F::draw_pixel>;
        f->draw_pie = Guarded<wmfDrawArc_t, &F::draw_pie>;
        f->draw_chord = Guarded<wmfDrawArc_t, &F::draw_chord>;
        f->draw_arc = Guarded<wmfDrawArc_t, &F::draw_arc>;
        f->draw_line = Guarded<wmfDrawLine_t, &F::draw_line>;
        f->poly_line = Guarded<wmfPolyLine_t, &F::poly_line>;
        f->draw_polygon = Guarded<wmfPolyLine_t, &F::draw_polygon>;
        f->draw_polypolygon = Guarded<wmfPolyPoly_t, &F::draw_polypolygon>;
        f->draw_rectangle = Guarded<wmfDrawRectangle_t, &F::draw_rectangle>;
        f->rop_draw = Guarded<wmfROP_Draw_t, &F::rop_draw>;
        f->bmp_draw = Guarded<wmfBMP_Draw_t, &F::bmp_draw>;
        f->draw_text = Guarded<wmfDrawText_t, &F::draw_text>;
        f->bmp_read = [](wmfAPI* a, wmfBMP_Read_t* read) {
            if (DibSizeBelievable(*read))
                Of(a).m_device.bmp_read(a, read);
        };
        f->region_frame = Guarded<wmfPolyRectangle_t, &F::region_frame>;
        f->region_paint = Guarded<wmfPolyRectangle_t, &F::region_paint>;
    }

    // A point far outside the picture pulled in to the margin around it.
    void Pull(wmfD_Coord& p) const {
        auto pull = [this](float& v, float origin, double scale, uint32_t size) {
            const double pixels = (double(v) - origin) * scale;
            const double pulled = pixels >= -m_margin ? std::min(pixels, size + m_margin) : -m_margin;
            v = static_cast<float>(origin + pulled / scale);
        };
        pull(p.x, m_frame.TL.x, m_scaleX, m_metafile.width);
        pull(p.y, m_frame.TL.y, m_scaleY, m_metafile.height);
    }

    // Takes the cost of a shape over these points from the budget: its box,
    // widened by the pen, once for every pixel of the pen's width; false,
    // with libwmf told to stop, once the budget is spent.
    bool Charge(wmfAPI* api, const wmfDC* dc, std::initializer_list<wmfD_Coord> points, double extraUnits = 0) {
        return Charge(api, dc, points.begin(), points.size(), extraUnits);
    }
    bool Charge(wmfAPI* api, const wmfDC* dc, const wmfD_Coord* points, size_t count, double extraUnits = 0) {
        double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
        for (const wmfD_Coord* p = points; p != points + count; ++p) {
            left = std::min<double>(left, p->x);
            right = std::max<double>(right, p->x);
            top = std::min<double>(top, p->y);
            bottom = std::max<double>(bottom, p->y);
        }
        const double pen = dc && dc->pen ? std::abs(dc->pen->width) * m_scaleX : 0;
        const double wide = std::min((right - left + extraUnits) * m_scaleX + pen + 1, 1e12);
        const double high = std::min((bottom - top + extraUnits) * m_scaleY + pen + 1, 1e12);
        const double cost = wide * high * std::max(1.0, pen);
        if (!(cost <= m_budget)) {
            m_budget = -1;
            api->err = wmf_E_UserExit;
            return false;
        }
        m_budget -= cost;
        return true;
    }
    bool Pulled(wmfAPI* api, const wmfDC* dc, std::initializer_list<wmfD_Coord*> points) {
        std::vector<wmfD_Coord> pulled;
        for (wmfD_Coord* p : points) {
            Pull(*p);
            pulled.push_back(*p);
        }
        return Charge(api, dc, pulled.data(), pulled.size());
    }
    bool PulledRun(wmfAPI* api, const wmfDC* dc, wmfD_Coord* points, size_t count) {
        if (count == 0 || !points)
            return true;
        wmfD_Coord low = points[0], high = points[0];
        for (size_t i = 0; i < count; ++i) {
            Pull(points[i]);
            low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
            high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
        }
        return Charge(api, dc, {low, high});
    }

    bool Admit(wmfAPI* api, wmfFlood_t& d) { return Pulled(api, d.dc, {&d.pt}) && Charge(api, d.dc, {m_frame.TL, m_frame.BR}); }
    bool Admit(wmfAPI* api, wmfDrawPixel_t& d) {
        Pull(d.pt);
        return Charge(api, d.dc, {d.pt, {float(d.pt.x + d.pixel_width), float(d.pt.y + d.pixel_height)}});
    }
    bool Admit(wmfAPI* api, wmfDrawArc_t& d) { return Pulled(api, d.dc, {&d.TL, &d.BR, &d.start, &d.end}); }
    bool Admit(wmfAPI* api, wmfDrawLine_t& d) { return Pulled(api, d.dc, {&d.from, &d.to}); }
    bool Admit(wmfAPI* api, wmfPolyLine_t& d) { return PulledRun(api, d.dc, d.pt, d.count); }
    bool Admit(wmfAPI* api, wmfPolyPoly_t& d) {
        for (size_t i = 0; d.pt && d.count && i < d.npoly; ++i)
            if (!PulledRun(api, d.dc, d.pt[i], d.count[i]))
                return false;
        return true;
    }
    bool Admit(wmfAPI* api, wmfDrawRectangle_t& d) { return Pulled(api, d.dc, {&d.TL, &d.BR}); }
    bool Admit(wmfAPI* api, wmfPolyRectangle_t& d) {
        for (size_t i = 0; d.TL && d.BR && i < d.count; ++i) {
            Pull(d.TL[i]);
            Pull(d.BR[i]);
            if (!Charge(api, d.dc, {d.TL[i], d.BR[i]}, std::abs(d.width) + std::abs(d.height)))
                return false;
        }
        return true;
    }
    bool Admit(wmfAPI* api, wmfROP_Draw_t& d) { return Pulled(api, d.dc, {&d.TL, &d.BR}); }
    bool Admit(wmfAPI* api, wmfBMP_Draw_t& d) {
        Pull(d.pt);
        const wmfD_Coord far = {float(d.pt.x + d.crop.w * d.pixel_width), float(d.pt.y + d.crop.h * d.pixel_height)};
        return Charge(api, d.dc, {d.pt, far});
    }
    // libwmf sizes a bitmap by its header alone and walks every pixel the
    // header claims, and it loses its way in a header of an unknown size or
    // depth; such a bitmap, or one that claims more pixels than its bytes can
    // hold, is left out (unread, it draws nothing).
    static bool DibSizeBelievable(const wmfBMP_Read_t& read) {
        const ByteReader dib(read.buffer, read.buffer && read.length > 0 ? size_t(read.length) : 0);
        uint32_t headerBytes = 0;
        int64_t width = 0, height = 0;
        uint16_t bits = 0;
        if (!dib.U32(0, headerBytes) || !dib.Has(0, headerBytes))
            return false;
        if (uint16_t w = 0, h = 0; headerBytes == 12 && dib.U16(4, w) && dib.U16(6, h) && dib.U16(10, bits)) {
            width = w;
            height = h;
        } else if (int32_t w32 = 0, h32 = 0; (headerBytes == 40 || headerBytes == 52 || headerBytes == 56 ||
                                               headerBytes == 108 || headerBytes == 124) &&
                                              dib.I32(4, w32) && dib.I32(8, h32) && dib.U16(14, bits)) {
            width = w32;
            height = std::abs(int64_t(h32));
        }
        const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        return knownDepth && width > 0 && height > 0 &&
               uint64_t(width) * uint64_t(height) <= dib.Size() * kDibPixelsPerByte;
    }

    // Text is charged where it stands, unmoved. Letters taller than the
    // picture are left out: the device would render each glyph whole first.
    bool Admit(wmfAPI* api, wmfDrawText_t& d) {
        if (!(std::abs(d.font_height) * m_scaleY <= std::max(m_metafile.width, m_metafile.height)))
            return false;
        return Charge(api, d.dc, {d.pt, d.bbox.TL, d.bbox.TR, d.bbox.BL, d.bbox.BR});
    }

    // The device's image, which its private data holds first; null unless it
    // is the true-colour picture the device was asked for.
    gdImage* Image(wmfAPI* api) const {
        const wmf_gd_t* device = WMF_GD_GetData(api);
        auto* image = device->gd_data ? *static_cast<gdImage**>(device->gd_data) : nullptr;
        if (!image || !image->trueColor || image->sx != int(m_metafile.width) || image->sy != int(m_metafile.height))
            return nullptr;
        return image;
    }

    void Begin(wmfAPI* api) {
        m_device.device_begin(api);
        gdImage* image = Image(api);
        if (!image) {
            api->err = wmf_E_DeviceError;
            return;
        }
        int* pixels = wmf_gd_image_pixels(image);
        std::fill(pixels, pixels + size_t(m_metafile.width) * m_metafile.height, static_cast<int>(m_background));
    }

    void End(wmfAPI* api) {
        if (gdImage* image = Image(api); image && api->err == wmf_E_None) {
            const int* pixels = wmf_gd_image_pixels(image);
            m_pixels.resize(size_t(m_metafile.width) * m_metafile.height);
            std::transform(pixels, pixels + m_pixels.size(), m_pixels.begin(),
                           [](int p) { return static_cast<uint32_t>(p) & 0x00FFFFFF; });
        }
        m_device.device_end(api);
    }

    // An ellipse as a polygon of sides a few pixels long.
    void Ellipse(wmfAPI* api, const wmfDrawArc_t& arc) {
        const double rx = (double(arc.BR.x) - arc.TL.x) / 2, ry = (double(arc.BR.y) - arc.TL.y) / 2;
        const double cx = arc.TL.x + rx, cy = arc.TL.y + ry;
        const double around = 2 * M_PI * std::max(std::abs(rx) * m_scaleX, std::abs(ry) * m_scaleY);
        const int sides = static_cast<int>(std::clamp(around / 4, 16.0, 1024.0));
        std::vector<wmfD_Coord> points(sides);
        for (int i = 0; i < sides; ++i) {
            const double angle = 2 * M_PI * i / sides;
            points[i] = {float(cx + rx * std::cos(angle)), float(cy + ry * std::sin(angle))};
        }
        wmfPolyLine_t polygon{arc.dc, points.data(), static_cast<unsigned short>(sides)};
        m_device.draw_polygon(api, &polygon);
    }

    const Metafile& m_metafile;
    uint32_t m_background;
    wmfD_Rect m_frame;
    double m_scaleX; // pixels a device unit
    double m_scaleY;
    double m_margin; // pixels
    double m_budget; // pixels
    wmfFunctionReference m_device{};
    std::vector<uint32_t> m_pixels;
    PlayerMemory m_memory; // outlives the player, which frees into it
};

} // namespace

bool ReadWmf(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    ByteReader in(data, size);
    Metafile m;
    uint32_t key = 0;
    const bool placeable = in.U32(0, key) && key == kPlaceableKey;
    const size_t headerAt = placeable ? kPlaceableBytes : 0;
    if ((placeable && !DecodePlaceable(in, m)) || !DecodeHeader(in, headerAt)) {
        error = "not a WMF file";
        return false;
    }
    if (!WalkRecords(in, headerAt + kHeaderBytes, m)) {
        error = "WMF data truncated or corrupt";
        return false;
    }
    if (!placeable) {
        m.width = static_cast<uint32_t>(m.windowExtX);
        m.height = static_cast<uint32_t>(m.windowExtY);
    }
    if (!PictureSizeAllowed(m.width, m.height)) {
        error = "WMF picture has a bad size";
        return false;
    }
    // Played twice, on black and on white: a pixel the metafile paints is the
    // same on both, one it leaves alone is not and stays transparent. libwmf
    // reads from a buffer of its own.
    std::vector<uint8_t> bytes(data, data + size);
    const std::vector<uint32_t> onBlack = Play(m, 0x000000).Run(bytes, error);
    const std::vector<uint32_t> onWhite = onBlack.empty() ? onBlack : Play(m, 0xFFFFFF).Run(bytes, error);
    if (onBlack.empty() || onWhite.empty())
        return false;
    const size_t count = size_t(m.width) * m.height;
    PictureFrame frame;
    frame.pixels.resize(count * 4);
    frame.alpha.resize(count);
    bool anyTransparent = false;
    for (size_t i = 0; i < count; ++i) {
        const bool painted = onBlack[i] == onWhite[i];
        frame.pixels[i * 4] = static_cast<uint8_t>(onBlack[i]);
        frame.pixels[i * 4 + 1] = static_cast<uint8_t>(onBlack[i] >> 8);
        frame.pixels[i * 4 + 2] = static_cast<uint8_t>(onBlack[i] >> 16);
        frame.pixels[i * 4 + 3] = painted ? 255 : 0;
        frame.alpha[i] = frame.pixels[i * 4 + 3];
        anyTransparent = anyTransparent || !painted;
    }
    if (!anyTransparent)
        frame.alpha.clear();
    picture.SetSize(m.width, m.height, 32);
    picture.SetAlphaValid(anyTransparent);
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform::imaging
