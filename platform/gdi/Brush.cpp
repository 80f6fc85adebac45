/*
 * Creates brush objects and registers them in the handle table. Solid brushes keep only the RGB
 * part of their colour, pattern brushes take the pixels and monochrome flag of a valid bitmap, and
 * hollow brushes carry colour 0. GetSysColorBrush keeps one cached stock brush per system colour
 * index and replaces it when the colour no longer matches.
 */
#include "platform/gdi/Brush.h"

#include <mutex>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/SystemMetrics.h"

namespace platform::gdi {

std::shared_ptr<Brush> Brush::MakePattern(const Surface& pattern, bool mono) {
    auto brush = std::make_shared<Brush>(Style::Pattern, 0);
    brush->m_pattern = pattern;
    brush->m_patternMono = mono;
    return brush;
}

LOGBRUSH Brush::Describe() const {
    LOGBRUSH record;
    // The three styles map to BS_SOLID, BS_NULL and BS_PATTERN; pattern and hollow brushes report
    // colour 0.
    record.lbStyle = m_style == Style::Solid ? BS_SOLID : m_style == Style::Hollow ? BS_NULL : BS_PATTERN;
    record.lbColor = m_color;
    return record;
}

std::shared_ptr<Brush> FindBrush(HBRUSH brush) {
    return HandleTable::FindAs<Brush>(brush, ObjectKind::Brush);
}

} // namespace platform::gdi

using namespace platform::gdi;

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(
        HandleTable::Add(std::make_shared<Brush>(Brush::Style::Solid, color & 0x00FFFFFF)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto b = FindBitmap(bitmap);
    // Unknown or empty bitmaps give no brush.
    if (!b || !b->IsValid())
        return nullptr;
    return static_cast<HBRUSH>(HandleTable::Add(Brush::MakePattern(b->Pixels(), b->IsMono())));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        return static_cast<HBRUSH>(HandleTable::Add(std::make_shared<Brush>(Brush::Style::Hollow, 0)));
    case BS_PATTERN:
        // For BS_PATTERN, lbHatch carries the bitmap handle; any other style gives null.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        return nullptr;
    }
}

HBRUSH GetSysColorBrush(int index) {
    static std::mutex lock;
    static std::vector<HBRUSH> brushes(31, nullptr);
    // Only indexes 0 to 30 are accepted. The check runs before locking because the table never
    // changes size.
    if (index < 0 || index >= static_cast<int>(brushes.size()))
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    // A changed colour (SetSysColors) gets a new brush; the old one stays
    // valid for whoever still holds it.
    if (!brushes[index] || FindBrush(brushes[index])->Color() != GetSysColor(index)) {
        // Reached when the slot is empty or its colour differs from the current system colour. The
        // slot then points at the new brush.
        auto brush = std::make_shared<Brush>(Brush::Style::Solid, GetSysColor(index));
        brush->MarkStock();
        brushes[index] = static_cast<HBRUSH>(HandleTable::Add(brush));
    }
    return brushes[index];
}
