#pragma once
// A small picture in straight-alpha ARGB on which the generator paints shapes.
// Shapes are given in a design space of 32 x 32 units, so the same drawing
// makes an icon at 16, 32 or 48 pixels; every pixel is sampled 4 x 4 times and
// the shape's coverage blends its colour over what is there.

#include <cstdint>
#include <functional>
#include <vector>

namespace resgen {

// 0xAARRGGBB
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return Argb(255, r, g, b); }

using Shape = std::function<bool(double x, double y)>;

class Raster {
public:
    Raster(int width, int height, uint32_t fill);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // Paints the shape (in design units) in the colour.
    void Paint(const Shape& shape, uint32_t argb);
    // Paints with a colour that depends on the design position (a gradient).
    void PaintShaded(const Shape& shape, const std::function<uint32_t(double x, double y)>& color);
    // Copies another raster's pixels with its top-left corner at (left, top);
    // what falls outside is cut.
    void Place(const Raster& picture, int left, int top);

private:
    void Blend(int x, int y, uint32_t argb, double coverage);

    int m_width;
    int m_height;
    double m_scale;  // design units per pixel
    std::vector<uint32_t> m_pixels;
};

// Shapes in design units.
Shape Disc(double cx, double cy, double r);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Box(double left, double top, double right, double bottom);
Shape RoundBox(double left, double top, double right, double bottom, double radius);
Shape Ring(double cx, double cy, double outer, double inner);
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Stroke(double x0, double y0, double x1, double y1, double halfWidth);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);

// Colour helpers.
uint32_t Mix(uint32_t a, uint32_t b, double t);

}  // namespace resgen
