/*
 * Draws table art into a canvas of straight-alpha ARGB pixels. Each shape is a bounding box plus
 * an inside predicate. FillShaded scans the shape's box, clipped to the canvas, tests 4 × 4
 * subsamples in each pixel, and blends the colour taken at the pixel centre, weighted by the
 * fraction of samples that hit. Blend applies the "over" rule without premultiplying. Rotated,
 * Mirrored, Scaled and Flatten leave the canvas unchanged and return new canvases, so transforms
 * can be chained.
 */
#include "tools/tableart/ArtCanvas.h"

#include <algorithm>
#include <cmath>

namespace tableart {

namespace {

constexpr int kSamples = 4;

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

}  // namespace

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // The result keeps a's alpha. The loop handles blue, green and red at shifts 0, 8 and 16.
    uint32_t out = a & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        double v = Channel(a, shift) * (1 - t) + Channel(b, shift) * t;
        out |= static_cast<uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

uint32_t Shade(uint32_t argb, double t) {
    // Positive t mixes toward white and negative t toward black, with alpha kept. For example,
    // channel 0x80 with t = 0.5 gives lround(191.5) = 0xC0.
    return t >= 0 ? Mix(argb, argb | 0xFFFFFF, t) : Mix(argb, argb & 0xFF000000, -t);
}

Shape Rect(double left, double top, double right, double bottom) {
    // The right and bottom edges are excluded, so two rects that touch never share a sample.
    return {left, top, right, bottom, [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; }};
}

Shape RoundRect(double left, double top, double right, double bottom, double radius) {
    return {left, top, right, bottom, [=](double x, double y) {
                if (x < left || x >= right || y < top || y >= bottom)
                    return false;
                // The point is clamped to the rect shrunk by radius. Points inside that inner rect
                // have distance 0. Points near a corner must lie within radius of the corner's
                // centre.
                double cx = std::clamp(x, left + radius, right - radius);
                double cy = std::clamp(y, top + radius, bottom - radius);
                double dx = x - cx, dy = y - cy;
                return dx * dx + dy * dy <= radius * radius;
            }};
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return {cx - rx, cy - ry, cx + rx, cy + ry, [=](double x, double y) {
                double dx = (x - cx) / rx, dy = (y - cy) / ry;
                return dx * dx + dy * dy <= 1.0;
            }};
}

Shape Disc(double cx, double cy, double r) { return Ellipse(cx, cy, r, r); }

Shape Ring(double cx, double cy, double outer, double inner) {
    return {cx - outer, cy - outer, cx + outer, cy + outer, [=](double x, double y) {
                double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                // Both radii are compared squared, and both edges of the band count as inside.
                return d <= outer * outer && d >= inner * inner;
            }};
}

Shape Capsule(double x0, double y0, double x1, double y1, double halfWidth) {
    return {std::min(x0, x1) - halfWidth, std::min(y0, y1) - halfWidth, std::max(x0, x1) + halfWidth,
            std::max(y0, y1) + halfWidth, [=](double x, double y) {
                double vx = x1 - x0, vy = y1 - y0;
                double len = vx * vx + vy * vy;
                // t is the point's projection onto the segment, clamped to 0..1, so the nearest
                // point is on the segment or at an end. A zero-length segment becomes a disc at
                // (x0, y0).
                double t = len > 0 ? std::clamp(((x - x0) * vx + (y - y0) * vy) / len, 0.0, 1.0) : 0.0;
                double dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
                return dx * dx + dy * dy <= halfWidth * halfWidth;
            }};
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    Shape shape;
    // The box starts inverted, so the first point sets every side.
    shape.left = shape.top = 1e9;
    shape.right = shape.bottom = -1e9;
    for (auto& [x, y] : points) {
        shape.left = std::min(shape.left, x);
        shape.right = std::max(shape.right, x);
        shape.top = std::min(shape.top, y);
        shape.bottom = std::max(shape.bottom, y);
    }
    shape.inside = [points = std::move(points)](double x, double y) {
        bool in = false;
        // This is an even-odd ray cast: each edge that crosses the horizontal line through y to
        // the right of x flips the result. j trails i, so the closing edge from the last point to
        // the first is tested too. The division runs only when yi and yj lie on opposite sides of
        // y, so yj − yi is never zero there.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            auto [xi, yi] = points[i];
            auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    return shape;
}

Shape Minus(Shape a, Shape b) {
    // The result lies inside a, so a's bounding box still bounds it.
    Shape out = a;
    out.inside = [a, b](double x, double y) { return a.inside(x, y) && !b.inside(x, y); };
    return out;
}

ArtCanvas::ArtCanvas(int width, int height, uint32_t fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill) {}

void ArtCanvas::Fill(const Shape& shape, uint32_t argb) {
    FillShaded(shape, [argb](double, double) { return argb; });
}

void ArtCanvas::FillShaded(const Shape& shape, const std::function<uint32_t(double, double)>& colour) {
    int x0 = std::max(0, static_cast<int>(std::floor(shape.left)));
    int y0 = std::max(0, static_cast<int>(std::floor(shape.top)));
    // The scan runs one pixel past the ceiling of the box and is clipped to the canvas.
    int x1 = std::min(m_width, static_cast<int>(std::ceil(shape.right)) + 1);
    int y1 = std::min(m_height, static_cast<int>(std::ceil(shape.bottom)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += shape.inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            if (hits > 0)
                Blend(x, y, colour(x + 0.5, y + 0.5), hits / double(kSamples * kSamples));
        }
    }
}

void ArtCanvas::Blend(int x, int y, uint32_t argb, double coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Coverage multiplies the source alpha. A zero result leaves the pixel unchanged.
    double sa = Channel(argb, 24) / 255.0 * std::clamp(coverage, 0.0, 1.0);
    if (sa <= 0)
        return;
    uint32_t& dst = m_pixels[Index(x, y)];
    double da = Channel(dst, 24) / 255.0;
    // oa is the combined alpha. Dividing by oa turns the weighted colour back into straight alpha.
    // For example, opaque red at coverage 0.5 over a transparent pixel gives sa 0.5 and oa 0.5, so
    // the colour stays pure red and alpha becomes 128. sa > 0 keeps oa above zero.
    double oa = sa + da * (1 - sa);
    uint32_t out = static_cast<uint32_t>(std::lround(oa * 255)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        double v = (Channel(argb, shift) * sa + Channel(dst, shift) * da * (1 - sa)) / oa;
        out |= static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    dst = out;
}

void ArtCanvas::Draw(const ArtCanvas& src, int x, int y) {
    for (int sy = 0; sy < src.m_height; ++sy)
        for (int sx = 0; sx < src.m_width; ++sx) {
            uint32_t p = src.At(sx, sy);
            // Fully transparent pixels are skipped. The colour goes in as opaque and the source
            // alpha as coverage, so Blend applies that alpha only once.
            if (p >> 24)
                Blend(x + sx, y + sy, p | 0xFF000000, Channel(p, 24) / 255.0);
        }
}

ArtCanvas ArtCanvas::Rotated(int quarterTurns) const {
    // This maps any count into 0..3, so −1 becomes 3. The new canvas starts transparent and every
    // pixel is then set.
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    bool swap = quarterTurns % 2 == 1;
    ArtCanvas out(swap ? m_height : m_width, swap ? m_width : m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            int nx = x, ny = y;
            switch (quarterTurns) {
            // For a 3 × 2 picture, (0, 0) maps to (1, 0): the top-left goes to the top-right, a
            // clockwise turn.
            case 1: nx = m_height - 1 - y; ny = x; break;
            case 2: nx = m_width - 1 - x; ny = m_height - 1 - y; break;
            case 3: nx = y; ny = m_width - 1 - x; break;
            default: break;
            }
            out.Set(nx, ny, At(x, y));
        }
    return out;
}

ArtCanvas ArtCanvas::Mirrored() const {
    ArtCanvas out(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out.Set(m_width - 1 - x, y, At(x, y));
    return out;
}

ArtCanvas ArtCanvas::Scaled(int width, int height) const {
    ArtCanvas out(width, height);
    // Output pixel x covers source span [x·fx, (x+1)·fx). For example, 10 → 4 gives fx 2.5, so
    // output 1 takes half of column 2 and all of columns 3 and 4.
    double fx = double(m_width) / width, fy = double(m_height) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[4] = {}, area = 0;
            for (int sy = int(y * fy); sy < std::min(m_height, int(std::ceil((y + 1) * fy))); ++sy) {
                double wy = std::min(double(sy + 1), (y + 1) * fy) - std::max(double(sy), y * fy);
                for (int sx = int(x * fx); sx < std::min(m_width, int(std::ceil((x + 1) * fx))); ++sx) {
                    double wx = std::min(double(sx + 1), (x + 1) * fx) - std::max(double(sx), x * fx);
                    double w = wx * wy;
                    if (w <= 0)
                        continue;
                    uint32_t p = At(sx, sy);
                    double a = Channel(p, 24) / 255.0;
                    // The sums are weighted by alpha, so transparent pixels add no colour. The
                    // average alpha is sum[3] / area, and the colour is sum[c] / sum[3].
                    sum[3] += a * w;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += Channel(p, c * 8) * a * w;
                    area += w;
                }
            }
            if (area <= 0 || sum[3] <= 0)
                continue;
            uint32_t p = static_cast<uint32_t>(std::lround(sum[3] / area * 255)) << 24;
            for (int c = 0; c < 3; ++c)
                p |= static_cast<uint32_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L)) << (c * 8);
            out.Set(x, y, p);
        }
    return out;
}

ArtCanvas ArtCanvas::Flatten(uint32_t keyRgb) const {
    ArtCanvas out(m_width, m_height);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        uint32_t p = m_pixels[i];
        // Alpha 128 is the hard cut. Pixels below it take the key colour.
        uint32_t rgb = Channel(p, 24) >= 128 ? (p & 0xFFFFFF) : (keyRgb & 0xFFFFFF);
        // A drawn pixel that happens to equal the key would turn transparent.
        if (Channel(p, 24) >= 128 && rgb == (keyRgb & 0xFFFFFF))
            rgb ^= 0x000001;
        out.m_pixels[i] = 0xFF000000 | rgb;
    }
    return out;
}

}  // namespace tableart
