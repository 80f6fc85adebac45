// The standard cursors: drawn by the layer (a black outline with a white
// rim), made once and kept for the life of the program. A real display
// shows its own system cursor for each of them. The program's own cursors
// come from its resources, through LoadImage.

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gdi/Icon.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/Surface.h"
#include "platform/user/Input.h"

namespace {

// One stroke of a cursor drawing, from (x0, y0) to (x1, y1), in pixels of the 32 by 32 image.
struct Segment {
    float x0, y0, x1, y1;
};

// The id is what LoadCursor is asked for, the hotspot is handed to the icon, and the strokes are
// drawn with the rim around them.
struct CursorShape {
    int id;
    POINT hotspot;
    std::vector<Segment> lines;
};

// Built on first call as a function-local static, so its construction runs once even with several
// threads. Some ids have identical strokes, but each still gets its own cursor because the cache
// is keyed by id.
const std::vector<CursorShape>& Shapes() {
    static const std::vector<CursorShape> shapes = {
        {32512, {1, 1}, {{1, 1, 1, 17}, {1, 1, 12, 12}, {1, 17, 5, 13}, {12, 12, 7, 12}, {6, 13, 9, 19}}},
        {32513, {4, 8}, {{4, 1, 4, 16}, {1, 1, 7, 1}, {1, 16, 7, 16}}},
        {32514, {8, 10}, {{2, 2, 14, 2}, {2, 18, 14, 18}, {3, 3, 13, 17}, {13, 3, 3, 17}}},
        {32515, {8, 8}, {{8, 0, 8, 16}, {0, 8, 16, 8}}},
        {32516, {8, 1}, {{8, 1, 8, 18}, {8, 1, 3, 6}, {8, 1, 13, 6}}},
        {32640, {8, 8}, {{8, 0, 8, 16}, {0, 8, 16, 8}}},
        {32641, {8, 8}, {{2, 2, 14, 2}, {14, 2, 14, 14}, {14, 14, 2, 14}, {2, 14, 2, 2}}},
        {32642, {8, 8}, {{1, 1, 15, 15}, {1, 1, 5, 1}, {1, 1, 1, 5}, {15, 15, 11, 15}, {15, 15, 15, 11}}},
        {32643, {8, 8}, {{15, 1, 1, 15}, {15, 1, 11, 1}, {15, 1, 15, 5}, {1, 15, 5, 15}, {1, 15, 1, 11}}},
        {32644, {8, 4}, {{0, 4, 16, 4}, {0, 4, 4, 0}, {0, 4, 4, 8}, {16, 4, 12, 0}, {16, 4, 12, 8}}},
        {32645, {4, 8}, {{4, 0, 4, 16}, {4, 0, 0, 4}, {4, 0, 8, 4}, {4, 16, 0, 12}, {4, 16, 8, 12}}},
        {32646,
         {8, 8},
         {{8, 0, 8, 16}, {0, 8, 16, 8}, {8, 0, 6, 2}, {8, 0, 10, 2}, {8, 16, 6, 14}, {8, 16, 10, 14}}},
        {32648, {8, 8}, {{3, 3, 13, 13}, {8, 1, 15, 8}, {15, 8, 8, 15}, {8, 15, 1, 8}, {1, 8, 8, 1}}},
        {32649, {6, 1}, {{6, 1, 6, 12}, {6, 8, 14, 8}, {14, 8, 14, 17}, {3, 11, 6, 17}, {6, 17, 14, 17}}},
        {32650, {1, 1}, {{1, 1, 1, 17}, {1, 1, 12, 12}, {12, 12, 1, 17}, {13, 14, 19, 20}, {19, 14, 13, 20}}},
        {32651, {1, 1}, {{1, 1, 1, 17}, {1, 1, 12, 12}, {12, 12, 1, 17}, {16, 12, 19, 15}, {19, 15, 16, 18}}},
    };
    return shapes;
}

// t is the projection of (x, y) onto the segment, clamped to [0, 1]; a zero-length segment uses
// its start point. E.g. segment (0,0)-(10,0) and point (12,3): t = 1.2 clamps to 1, so the
// distance is hypot(2, 3), about 3.61.
float Distance(const Segment& s, float x, float y) {
    const float dx = s.x1 - s.x0;
    const float dy = s.y1 - s.y0;
    const float length = dx * dx + dy * dy;
    float t = length > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / length : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

// Each pixel takes its distance to the nearest stroke: within 0.6 it is black, within 1.6 white,
// otherwise it keeps the surface's initial value. E.g. a pixel one step beside a vertical stroke
// is at distance 1.0 and becomes white rim.
HCURSOR MakeCursor(const CursorShape& shape) {
    constexpr int kSize = 32;
    platform::gdi::Surface pixels(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float nearest = 1e9f;
            for (const Segment& line : shape.lines)
                nearest = std::min(nearest, Distance(line, static_cast<float>(x), static_cast<float>(y)));
            if (nearest <= 0.6f)
                pixels.At(x, y) = 0xFF000000;
            else if (nearest <= 1.6f)
                pixels.At(x, y) = 0xFFFFFFFF;
        }
    auto icon = platform::gdi::IconFromPixels(pixels, false, shape.hotspot);
    if (!icon)
        return nullptr;
    icon->MarkStock();
    return platform::gdi::AddIcon(icon);
}

// g_cursorLock guards g_cursors, which maps a standard id to the handle made for it; entries are
// never removed, so each id is drawn at most once.
std::mutex g_cursorLock;
std::map<int, HCURSOR> g_cursors;

} // namespace

// With a module the request goes to LoadImage as a shared cursor; without one, only integer ids
// from the built-in table are served.
HCURSOR LoadCursor(HINSTANCE module, LPCSTR name) {
    if (!name)
        return nullptr;
    if (module)
        return static_cast<HCURSOR>(LoadImage(module, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // An integer resource id travels in the pointer value itself and is cast back to key the
    // cache.
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    // The lock is held across MakeCursor, so two threads asking for the same id cannot both draw
    // it.
    std::lock_guard<std::mutex> guard(g_cursorLock);
    auto found = g_cursors.find(id);
    if (found != g_cursors.end())
        return found->second;
    for (const CursorShape& shape : Shapes())
        if (shape.id == id) {
            HCURSOR cursor = MakeCursor(shape);
            // A null result is stored too, so an id whose icon could not be made keeps returning
            // null without being drawn again.
            g_cursors[id] = cursor;
            return cursor;
        }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

namespace platform {

// Linear scan of the cache; 0 for null and for any handle not made here, such as a program cursor
// from LoadImage.
int StandardCursorId(HCURSOR cursor) {
    if (!cursor)
        return 0;
    std::lock_guard<std::mutex> guard(g_cursorLock);
    for (const auto& entry : g_cursors)
        if (entry.second == cursor)
            return entry.first;
    return 0;
}

} // namespace platform
