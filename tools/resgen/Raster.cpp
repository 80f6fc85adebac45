/*
 * Shapes are predicates over a 32-unit design space, built as lambdas holding their parameters by
 * value, and Union, Minus and Intersect compose them. PaintShaded tests 16 sample points per
 * pixel, asks the colour function once at the pixel's centre, and blends that colour with the
 * fraction of samples hit. Paint is PaintShaded with a constant colour. Place copies raw pixels
 * without blending.
 */
#include "tools/resgen/Raster.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// Four samples per axis give coverage in steps of 1/16.
constexpr int kSamples = 4;

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

}  // namespace

// Height uses the width's scale, so a 256 x 32 raster has a design space 32 units wide and 4 high,
// and a 16-pixel icon has 2 units per pixel.
Raster::Raster(int width, int height, uint32_t fill)
    : m_width(width), m_height(height), m_scale(32.0 / width),
      m_pixels(static_cast<size_t>(width) * height, fill) {}

void Raster::Paint(const Shape& shape, uint32_t argb) {
    PaintShaded(shape, [argb](double, double) { return argb; });
}

void Raster::PaintShaded(const Shape& shape, const std::function<uint32_t(double, double)>& color) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The sample offsets are 0.125, 0.375, 0.625 and 0.875 of a pixel.
                    double dx = (x + (sx + 0.5) / kSamples) * m_scale;
                    double dy = (y + (sy + 0.5) / kSamples) * m_scale;
                    hits += shape(dx, dy) ? 1 : 0;
                }
            // Pixels with no hits are left untouched, and the colour function is not called for
            // them.
            if (hits)
                Blend(x, y, color((x + 0.5) * m_scale, (y + 0.5) * m_scale),
                      static_cast<double>(hits) / (kSamples * kSamples));
        }
}

void Raster::Place(const Raster& picture, int left, int top) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (left + x >= 0 && left + x < m_width && top + y >= 0 && top + y < m_height)
                m_pixels[static_cast<size_t>(top + y) * m_width + left + x] = picture.At(x, y);
}

// Straight-alpha "over": the result keeps the colour of what covers it most.
void Raster::Blend(int x, int y, uint32_t argb, double coverage) {
    // The coverage scales the source alpha. For example, an opaque colour hitting 8 of 16 samples
    // gives sa 0.5; over an opaque pixel, oa is 1 and each channel becomes the average of the two
    // colours.
    uint32_t& dst = m_pixels[static_cast<size_t>(y) * m_width + x];
    double sa = Channel(argb, 24) / 255.0 * coverage;
    double da = Channel(dst, 24) / 255.0;
    double oa = sa + da * (1 - sa);
    // With both alphas zero the pixel is set to 0, which also avoids dividing by oa.
    if (oa <= 0) {
        dst = 0;
        return;
    }
    uint32_t out = static_cast<uint32_t>(std::lround(oa * 255)) << 24;
    for (int shift : {16, 8, 0}) {
        double c = (Channel(argb, shift) * sa + Channel(dst, shift) * da * (1 - sa)) / oa;
        out |= static_cast<uint32_t>(std::clamp<long>(std::lround(c), 0, 255)) << shift;
    }
    dst = out;
}

Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1;
    };
}

Shape Box(double left, double top, double right, double bottom) {
    return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

Shape RoundBox(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        // The point is clamped to the box shrunk by the radius, giving its nearest inner point;
        // inside the central cross that distance is zero, so only the corners are rounded.
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        double cx = std::clamp(x, left + radius, right - radius);
        double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Ring(double cx, double cy, double outer, double inner) {
    return Minus(Disc(cx, cy, outer), Disc(cx, cy, inner));
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        // j starts at the last vertex, so the closing edge is tested too. A horizontal edge fails
        // the straddle test, so its zero division is never reached.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            auto [xi, yi] = points[i];
            auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    };
}

Shape Stroke(double x0, double y0, double x1, double y1, double halfWidth) {
    return [=](double x, double y) {
        double dx = x1 - x0, dy = y1 - y0;
        double length = dx * dx + dy * dy;
        // The projection is clamped to the segment, so the ends are round; a zero-length stroke
        // becomes a disc around (x0, y0).
        double t = length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0, 1.0) : 0;
        double px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= halfWidth * halfWidth;
    };
}

Shape Union(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape Intersect(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

// All four channels are interpolated, including alpha.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        double c = Channel(a, shift) * (1 - t) + Channel(b, shift) * t;
        out |= static_cast<uint32_t>(std::clamp<long>(std::lround(c), 0, 255)) << shift;
    }
    return out;
}

}  // namespace resgen
