#include "engine/RenderGeometry.h"

#include <cmath>
#include <cstdint>

#include "engine/Entity.h"

namespace {

// Degrees to radians with the engine's pi, so that turned boxes land on the
// same pixels as the entities' own rotations.
constexpr double kPi = 3.14159;

double RoundAway(double v) {
    return std::trunc(v > 0.0 ? v + 0.5 : v - 0.5);
}

// Turns (x, y) about (cx, cy); forward turns counter-clockwise on the screen,
// backward is its inverse. Results are whole pixels. Unlike the entities'
// RotatePoint this works on unclamped doubles, so that boxes far outside the
// 32-bit range still cull correctly.
PointD Turn(double x, double y, double cx, double cy, double angle, bool forward) {
    double r = angle * kPi / 180.0;
    double dx = x - cx, dy = cy - y;
    double c = std::cos(r), s = std::sin(r);
    double nx = forward ? dx * c - dy * s : dx * c + dy * s;
    double ny = forward ? dx * s + dy * c : dy * c - dx * s;
    return {cx + RoundAway(nx), cy - RoundAway(ny)};
}

// Segments p1p2 and p3p4 cross, or an end of one lies on the other.
bool SegmentsMeet(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4) {
    return SegmentsIntersect(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, nullptr) != 0;
}

double HalfUp(LONG size) {
    return static_cast<double>((int64_t{size} + 1) / 2);
}

} // namespace

POINT RotateIntoFrame(POINT point, const DrawState& state) {
    PointD p = Turn(point.x, point.y, state.nX, state.nY, state.dAngle, false);
    POINT out;
    out.x = static_cast<LONG>(p.x);
    out.y = static_cast<LONG>(p.y);
    return out;
}

bool RotatedBoxTouchesRect(const DrawState& state, const RECT& rect) {
    double cx = state.nScreenX, cy = state.nScreenY;
    double hw = HalfUp(state.nWidth), hh = HalfUp(state.nHeight);
    // The screen centre inside the rectangle.
    if (cx >= rect.left && cx < rect.right && cy >= rect.top && cy < rect.bottom)
        return true;
    // The rectangle's centre turned into the box's frame.
    PointD centre = Turn((double(rect.left) + rect.right) / 2, (double(rect.top) + rect.bottom) / 2, cx, cy,
                         state.dAngle, false);
    if (centre.x >= cx - hw && centre.x < cx + hw && centre.y >= cy - hh && centre.y < cy + hh)
        return true;
    PointD box[4] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
    for (PointD& corner : box)
        corner = Turn(corner.x, corner.y, cx, cy, state.dAngle, true);
    const PointD edges[4] = {{double(rect.left), double(rect.top)},
                             {double(rect.right), double(rect.top)},
                             {double(rect.right), double(rect.bottom)},
                             {double(rect.left), double(rect.bottom)}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (SegmentsMeet(box[i], box[(i + 1) % 4], edges[j], edges[(j + 1) % 4]))
                return true;
    return false;
}
