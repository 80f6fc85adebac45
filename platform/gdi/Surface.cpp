/*
 * Creates surfaces only within the size limit, so a refused size leaves an empty surface without
 * pixels, and copies clipped parts of a surface.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

bool SurfaceSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           width * height <= kMaxSurfacePixels;
}

Surface::Surface(int width, int height, bool bottomUp) : m_bottomUp(bottomUp) {
    if (!SurfaceSizeAllowed(width, height))
        return;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void Surface::Fill(uint32_t pixel) {
    std::fill(m_pixels.begin(), m_pixels.end(), pixel);
}

Surface Surface::Crop(int x, int y, int width, int height) const {
    Surface out(width, height);
    if (out.IsEmpty())
        return out;
    // Clips the box to this surface: x = -2 with width 5 on a 10-wide surface copies columns 0 to
    // 2 into out columns 2 to 4.
    int x0 = std::max(0, x), x1 = std::min(m_width, x + width);
    int y0 = std::max(0, y), y1 = std::min(m_height, y + height);
    for (int yy = y0; yy < y1 && x0 < x1; ++yy)
        std::memcpy(out.Row(yy - y) + (x0 - x), Row(yy) + x0, static_cast<size_t>(x1 - x0) * 4);
    return out;
}

} // namespace platform::gdi
