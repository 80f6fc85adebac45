#include "platform/imaging/WmfReader.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/imaging/ByteReader.h"
#include "platform/win.h"

namespace platform::imaging {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kHeaderBytes = 18;
constexpr uint16_t kHeaderWords = 9;
constexpr size_t kRecordHeaderWords = 3; // size (32 bits) and function
// Each shape is charged the pixels of its box; a metafile may paint its
// picture this many times over (and a small picture a million pixels), so
// that a file of many huge shapes cannot keep the decoder busy for long.
constexpr uint64_t kWmfPaintsOfThePicture = 256;
constexpr uint64_t kWmfSmallPictureBudget = 1u << 20;

// The record functions played; every other record is skipped.
enum RecordFunction : uint16_t {
    kEof = 0x0000,
    kSetPolyFillMode = 0x0106,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
};

// Records that create an object we do not draw with: each still takes its
// slot in the object table, so that later indices stay right.
bool CreatesOtherObject(uint16_t function) {
    switch (function) {
    case 0x00F7: // CreatePalette
    case 0x0142: // DibCreatePatternBrush
    case 0x01F9: // CreatePatternBrush
    case 0x02FB: // CreateFontIndirect
    case 0x06FF: // CreateRegion
        return true;
    default:
        return false;
    }
}

struct WmfRecord {
    uint16_t function = 0;
    ByteReader params{nullptr, 0};

    size_t Count() const { return params.Size() / 2; }
    int Param(size_t index) const {
        uint16_t v = 0;
        params.U16(index * 2, v);
        return static_cast<int16_t>(v);
    }
    COLORREF Colour(size_t index) const {
        uint32_t v = 0;
        params.U32(index * 2, v);
        return v & 0x00FFFFFF;
    }
};

// The window of logical coordinates that fills the picture.
struct Window {
    int orgX = 0;
    int orgY = 0;
    int extX = 0;
    int extY = 0;
};

struct Metafile {
    uint32_t width = 0;
    uint32_t height = 0;
    Window window;
    size_t objects = 0;
    std::vector<WmfRecord> records;
};

// The placeable header: key, handle, bounding box, units an inch, reserved,
// checksum.
bool DecodePlaceable(const ByteReader& in, Metafile& m) {
    uint16_t l = 0, t = 0, r = 0, b = 0, inch = 0;
    if (!in.U16(6, l) || !in.U16(8, t) || !in.U16(10, r) || !in.U16(12, b) || !in.U16(14, inch) || inch == 0)
        return false;
    m.window = {int16_t(l), int16_t(t), int16_t(r) - int16_t(l), int16_t(b) - int16_t(t)};
    m.width = static_cast<uint32_t>(std::abs(m.window.extX)) * kWmfDotsPerInch / inch;
    m.height = static_cast<uint32_t>(std::abs(m.window.extY)) * kWmfDotsPerInch / inch;
    return true;
}

// The metafile header: type (1 memory, 2 disk), header words, version, size,
// number of objects, largest record, unused.
bool DecodeHeader(const ByteReader& in, size_t offset, Metafile& m) {
    uint16_t type = 0, words = 0, version = 0, objects = 0;
    if (!in.U16(offset, type) || !in.U16(offset + 2, words) || !in.U16(offset + 4, version) ||
        !in.U16(offset + 10, objects) || !in.Has(offset, kHeaderBytes))
        return false;
    m.objects = objects;
    return (type == 1 || type == 2) && words == kHeaderWords && (version == 0x0100 || version == 0x0300);
}

// Every record up to the end record; false when one runs past the data or
// the end record is missing.
bool SplitRecords(const ByteReader& in, size_t pos, Metafile& m) {
    while (true) {
        uint32_t words = 0;
        uint16_t function = 0;
        if (!in.U32(pos, words) || !in.U16(pos + 4, function) || words < kRecordHeaderWords ||
            !in.Has(pos, size_t(words) * 2))
            return false;
        if (function == kEof)
            return true;
        const size_t paramBytes = (size_t(words) - kRecordHeaderWords) * 2;
        m.records.push_back({function, ByteReader(in.At(pos + 6, paramBytes), paramBytes)});
        pos += size_t(words) * 2;
    }
}

// Applies a SetWindowOrg or SetWindowExt record (y before x); false for
// any other record.
bool ApplyWindowRecord(const WmfRecord& r, Window& window) {
    if ((r.function != kSetWindowOrg && r.function != kSetWindowExt) || r.Count() < 2)
        return false;
    int& x = r.function == kSetWindowOrg ? window.orgX : window.extX;
    int& y = r.function == kSetWindowOrg ? window.orgY : window.extY;
    x = r.Param(1);
    y = r.Param(0);
    return true;
}

// A metafile without a placeable header is as large as its window's extent.
void SizeFromWindowRecords(Metafile& m) {
    for (const WmfRecord& r : m.records) {
        if (ApplyWindowRecord(r, m.window) && r.function == kSetWindowExt) {
            m.width = static_cast<uint32_t>(std::abs(m.window.extX));
            m.height = static_cast<uint32_t>(std::abs(m.window.extY));
            return;
        }
    }
}

// Plays the records on a device context whose bitmap is the picture.
class Player {
public:
    Player(HDC dc, const Metafile& m)
        : m_dc(dc), m_width(m.width), m_height(m.height), m_window(m.window),
          m_budget(kWmfPaintsOfThePicture * m.width * m.height + kWmfSmallPictureBudget) {
        m_objects.resize(m.objects);
        m_oldPen = SelectObject(m_dc, GetStockObject(BLACK_PEN));
        m_oldBrush = SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
    }
    ~Player() {
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        for (const Slot& slot : m_objects)
            if (slot.used && slot.object)
                DeleteObject(slot.object);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // False once the metafile has drawn more than its budget.
    bool WithinBudget() const { return m_budget > 0; }

    void Play(const WmfRecord& r) {
        if (!WithinBudget() || ApplyWindowRecord(r, m_window))
            return;
        switch (r.function) {
        case kSetPolyFillMode:
            if (r.Count() >= 1)
                SetPolyFillMode(m_dc, r.Param(0) == WINDING ? WINDING : ALTERNATE);
            break;
        case kCreatePenIndirect:
            if (r.Count() >= 5) {
                const int width = PenWidth(r.Param(1));
                AddObject(CreatePen(PenStyle(r.Param(0)), width, r.Colour(3)), width);
            }
            break;
        case kCreateBrushIndirect:
            if (r.Count() >= 4)
                AddObject(MakeBrush(r));
            break;
        case kSelectObject:
            if (r.Count() >= 1)
                Select(static_cast<uint16_t>(r.Param(0)));
            break;
        case kDeleteObject:
            if (r.Count() >= 1)
                Delete(static_cast<uint16_t>(r.Param(0)));
            break;
        case kMoveTo:
            if (r.Count() >= 2) {
                m_position = {MapX(r.Param(1)), MapY(r.Param(0))};
                MoveToEx(m_dc, m_position.x, m_position.y, nullptr);
            }
            break;
        case kLineTo:
            if (r.Count() >= 2) {
                POINT line[2] = {m_position, {MapX(r.Param(1)), MapY(r.Param(0))}};
                if (Charge(line, 2))
                    LineTo(m_dc, line[1].x, line[1].y);
                m_position = line[1];
            }
            break;
        case kRectangle:
        case kEllipse:
            if (r.Count() >= 4) {
                POINT box[2] = {{MapX(r.Param(3)), MapY(r.Param(2))}, {MapX(r.Param(1)), MapY(r.Param(0))}};
                if (!Charge(box, 2))
                    break;
                if (r.function == kRectangle)
                    Rectangle(m_dc, box[0].x, box[0].y, box[1].x, box[1].y);
                else
                    Ellipse(m_dc, box[0].x, box[0].y, box[1].x, box[1].y);
            }
            break;
        case kPolygon:
        case kPolyline:
            PlayPoly(r);
            break;
        default:
            if (CreatesOtherObject(r.function))
                AddObject(nullptr);
            break;
        }
    }

private:
    struct Slot {
        HGDIOBJ object = nullptr;
        bool used = false;
        int penWidth = 0; // pens only
    };

    // Takes the cost of a shape over these points (its box, widened by the
    // pen) from the budget; false when the budget is spent.
    bool Charge(const POINT* points, size_t count) {
        int64_t left = points[0].x, right = left, top = points[0].y, bottom = top;
        for (size_t i = 1; i < count; ++i) {
            left = std::min<int64_t>(left, points[i].x);
            right = std::max<int64_t>(right, points[i].x);
            top = std::min<int64_t>(top, points[i].y);
            bottom = std::max<int64_t>(bottom, points[i].y);
        }
        const int64_t cost = (right - left + 1 + m_penWidth) * (bottom - top + 1 + m_penWidth);
        m_budget -= cost;
        return WithinBudget();
    }

    // Logical coordinates to pixels. Points far outside the picture are
    // pulled in to a margin around it, so that no shape costs more rows than
    // a few pictures' worth.
    int Map(int value, int org, int ext, uint32_t size) const {
        const int64_t margin = 2 * int64_t(std::max(m_width, m_height)) + 16;
        int64_t v = ext == 0 ? value - org : (int64_t(value) - org) * int64_t(size) / ext;
        return static_cast<int>(std::clamp<int64_t>(v, -margin, int64_t(size) + margin));
    }
    int MapX(int x) const { return Map(x, m_window.orgX, m_window.extX, m_width); }
    int MapY(int y) const { return Map(y, m_window.orgY, m_window.extY, m_height); }

    static int PenStyle(int style) {
        int kind = style & 0x0F;
        return kind <= PS_NULL ? kind : PS_SOLID;
    }
    int PenWidth(int width) const {
        if (m_window.extX == 0)
            return std::max(1, std::abs(width));
        int64_t w = int64_t(std::abs(width)) * m_width / std::abs(m_window.extX);
        return static_cast<int>(std::clamp<int64_t>(w, 1, std::max(m_width, m_height)));
    }
    static HGDIOBJ MakeBrush(const WmfRecord& r) {
        LOGBRUSH brush;
        brush.lbStyle = static_cast<UINT>(r.Param(0));
        brush.lbColor = r.Colour(1);
        brush.lbHatch = static_cast<uint16_t>(r.Param(3));
        if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_HATCHED)
            return GetStockObject(NULL_BRUSH);
        return CreateBrushIndirect(&brush);
    }

    // A new object takes the lowest free slot; with none free it is dropped.
    void AddObject(HGDIOBJ object, int penWidth = 0) {
        for (Slot& slot : m_objects) {
            if (!slot.used) {
                slot = {object, true, penWidth};
                return;
            }
        }
        if (object)
            DeleteObject(object);
    }
    void Select(uint16_t index) {
        if (index >= m_objects.size() || !m_objects[index].used || !m_objects[index].object)
            return;
        SelectObject(m_dc, m_objects[index].object);
        if (GetCurrentObject(m_dc, OBJ_PEN) == m_objects[index].object)
            m_penWidth = m_objects[index].penWidth;
    }
    // A selected object gives way to the stock one of its kind first, since
    // a selected object cannot be deleted.
    void Delete(uint16_t index) {
        if (index >= m_objects.size() || !m_objects[index].used)
            return;
        HGDIOBJ object = m_objects[index].object;
        if (object) {
            if (GetCurrentObject(m_dc, OBJ_PEN) == object) {
                SelectObject(m_dc, GetStockObject(BLACK_PEN));
                m_penWidth = 1;
            }
            if (GetCurrentObject(m_dc, OBJ_BRUSH) == object)
                SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
            DeleteObject(object);
        }
        m_objects[index] = Slot();
    }
    void PlayPoly(const WmfRecord& r) {
        if (r.Count() < 1)
            return;
        const size_t count = static_cast<uint16_t>(r.Param(0));
        if (count < 2 || count * 2 + 1 > r.Count())
            return;
        std::vector<POINT> points(count);
        for (size_t i = 0; i < count; ++i)
            points[i] = POINT{MapX(r.Param(1 + 2 * i)), MapY(r.Param(2 + 2 * i))};
        if (!Charge(points.data(), count))
            return;
        if (r.function == kPolygon)
            Polygon(m_dc, points.data(), static_cast<int>(count));
        else
            Polyline(m_dc, points.data(), static_cast<int>(count));
    }

    HDC m_dc;
    uint32_t m_width;
    uint32_t m_height;
    Window m_window;
    std::vector<Slot> m_objects;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
    int64_t m_budget;
    int m_penWidth = 1;
    POINT m_position = {0, 0};
};

// The metafile played on a background of one colour; 0x00RRGGBB words, top
// row first. Empty when the bitmap cannot be made or the metafile draws more
// than its budget.
std::vector<uint32_t> Render(const Metafile& m, COLORREF background) {
    BITMAPINFO info;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(m.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(m.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<uint32_t> pixels;
    if (bitmap && bits && dc) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HBRUSH fill = CreateSolidBrush(background);
        RECT all = {0, 0, static_cast<LONG>(m.width), static_cast<LONG>(m.height)};
        FillRect(dc, &all, fill);
        DeleteObject(fill);
        bool withinBudget = true;
        {
            Player player(dc, m);
            for (const WmfRecord& r : m.records)
                player.Play(r);
            withinBudget = player.WithinBudget();
        }
        const auto* p = static_cast<const uint32_t*>(bits);
        if (withinBudget)
            pixels.assign(p, p + size_t(m.width) * m.height);
        SelectObject(dc, oldBitmap);
    }
    if (dc)
        DeleteDC(dc);
    if (bitmap)
        DeleteObject(bitmap);
    return pixels;
}

} // namespace

bool ReadWmf(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    ByteReader in(data, size);
    Metafile m;
    uint32_t key = 0;
    const bool placeable = in.U32(0, key) && key == kPlaceableKey;
    const size_t headerAt = placeable ? kPlaceableBytes : 0;
    if ((placeable && !DecodePlaceable(in, m)) || !DecodeHeader(in, headerAt, m)) {
        error = "not a WMF file";
        return false;
    }
    if (!SplitRecords(in, headerAt + kHeaderBytes, m)) {
        error = "WMF data truncated or corrupt";
        return false;
    }
    if (!placeable)
        SizeFromWindowRecords(m);
    if (!PictureSizeAllowed(m.width, m.height)) {
        error = "WMF picture has a bad size";
        return false;
    }
    // Played twice, on black and on white: a pixel the metafile paints is the
    // same on both, one it leaves alone is not and stays transparent.
    const std::vector<uint32_t> onBlack = Render(m, RGB(0, 0, 0));
    const std::vector<uint32_t> onWhite = Render(m, RGB(255, 255, 255));
    const size_t count = size_t(m.width) * m.height;
    if (onBlack.size() != count || onWhite.size() != count) {
        error = "WMF draws too much or its bitmap cannot be made";
        return false;
    }
    PictureFrame frame;
    frame.pixels.resize(count * 4);
    frame.alpha.resize(count);
    bool anyTransparent = false;
    for (size_t i = 0; i < count; ++i) {
        const bool painted = (onBlack[i] & 0xFFFFFF) == (onWhite[i] & 0xFFFFFF);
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
