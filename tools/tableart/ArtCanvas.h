#pragma once
// The table art's raster: straight-alpha 0xAARRGGBB pixels in pixel space.
// Shapes are sampled 4 x 4 times per pixel inside their bounding box, so edges
// inside a picture are smooth; Flatten then lays the picture on its colour
// key with hard outer edges (a soft edge against the key would show a fringe
// once the key turns transparent).

#include <cstdint>
#include <functional>
#include <vector>

namespace tableart {

constexpr uint32_t Argb(uint32_t a, uint32_t rgb) { return (a << 24) | (rgb & 0xFFFFFF); }
constexpr uint32_t Opaque(uint32_t rgb) { return Argb(255, rgb); }
// rgb mixed toward other by t (0..1); alpha of a.
uint32_t Mix(uint32_t a, uint32_t b, double t);
// Lighter (t > 0) or darker (t < 0).
uint32_t Shade(uint32_t argb, double t);

// A region in pixel coordinates: its bounding box and an inside test.
struct Shape {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::function<bool(double x, double y)> inside;
};

Shape Rect(double left, double top, double right, double bottom);
Shape RoundRect(double left, double top, double right, double bottom, double radius);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Disc(double cx, double cy, double r);
Shape Ring(double cx, double cy, double outer, double inner);
// A thick line with round ends.
Shape Capsule(double x0, double y0, double x1, double y1, double halfWidth);
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Minus(Shape a, Shape b);

class ArtCanvas {
public:
    ArtCanvas() = default;
    ArtCanvas(int width, int height, uint32_t fill = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t At(int x, int y) const { return m_pixels[Index(x, y)]; }
    void Set(int x, int y, uint32_t argb) { m_pixels[Index(x, y)] = argb; }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

    void Fill(const Shape& shape, uint32_t argb);
    // A colour that depends on the position (gradients).
    void FillShaded(const Shape& shape, const std::function<uint32_t(double x, double y)>& colour);
    // Blends a colour over one pixel with a coverage 0..1 (outside: ignored).
    void Blend(int x, int y, uint32_t argb, double coverage);
    // src drawn over this picture with its top-left at (x, y).
    void Draw(const ArtCanvas& src, int x, int y);
    // Quarter turns clockwise (1: the top comes to the right).
    ArtCanvas Rotated(int quarterTurns) const;
    // Left and right exchanged.
    ArtCanvas Mirrored() const;
    // Area-averaged to a smaller size (premultiplied, so no dark fringes).
    ArtCanvas Scaled(int width, int height) const;
    // Every pixel of alpha >= 128 made opaque, the others the key colour.
    ArtCanvas Flatten(uint32_t keyRgb) const;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * m_width + x; }

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

// A deterministic generator for textures (the same picture on every run).
class ArtRandom {
public:
    explicit ArtRandom(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }

private:
    uint32_t m_state;
};

}  // namespace tableart
