/*
 * Keeps logical palettes as handle-table objects that hold a copy of their entries, and records
 * which palette each context has selected in one process-wide map guarded by g_selectedLock. The
 * default palette is built once and never stored in the map: a context with no entry holds it, so
 * selecting it again erases the entry. RealizePalette only reports how many entries the selected
 * palette has, and GetPaletteEntries copies entries out; no colour mapping happens here.
 */
#include "platform/gdi/Palette.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"

namespace platform::gdi {
namespace {

class Palette : public GdiObject {
public:
    explicit Palette(std::vector<PALETTEENTRY> entries)
        : GdiObject(ObjectKind::Palette), m_entries(std::move(entries)) {}
    const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }

private:
    std::vector<PALETTEENTRY> m_entries;
};

// The palette every context starts with: the twenty colours a display
// reserves; a stock object.
HPALETTE DefaultPalette() {
    // The lambda runs once, on the first call, so every caller gets the same handle.
    static const HPALETTE handle = [] {
        std::vector<PALETTEENTRY> entries(20);
        auto palette = std::make_shared<Palette>(std::move(entries));
        palette->MarkStock();
        return static_cast<HPALETTE>(HandleTable::Add(palette));
    }();
    return handle;
}

// The palettes selected into contexts; a context without an entry holds the
// default palette, so putting that back removes the entry.
std::mutex g_selectedLock;
// Created on first use; every read or write of it must hold g_selectedLock.
std::map<HDC, HPALETTE>& Selected() {
    static std::map<HDC, HPALETTE> selected;
    return selected;
}

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    // palNumEntries entries are read from the record's trailing array and copied, so the caller
    // may free the record once the call returns.
    const PALETTEENTRY* first = palette->palPalEntry;
    std::vector<PALETTEENTRY> entries(first, first + palette->palNumEntries);
    return static_cast<HPALETTE>(HandleTable::Add(std::make_shared<Palette>(std::move(entries))));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    if (!FindDc(dc) || !HandleTable::FindAs<Palette>(palette, ObjectKind::Palette))
        return nullptr;
    const HPALETTE defaultPalette = DefaultPalette();
    std::lock_guard lock(g_selectedLock);
    auto& selected = Selected();
    auto found = selected.find(dc);
    // A context that was never given a palette answers the default one.
    const HPALETTE previous = found != selected.end() ? found->second : defaultPalette;
    if (palette == defaultPalette)
        selected.erase(dc);
    else
        selected[dc] = palette;
    return previous;
}

UINT RealizePalette(HDC dc) {
    if (!FindDc(dc))
        return GDI_ERROR;
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
        return 0;
    std::lock_guard lock(g_selectedLock);
    auto found = Selected().find(dc);
    if (found == Selected().end())
        return 0;
    auto palette = HandleTable::FindAs<Palette>(found->second, ObjectKind::Palette);
    return palette ? static_cast<UINT>(palette->Entries().size()) : 0;
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, LPPALETTEENTRY entries) {
    auto palette = HandleTable::FindAs<Palette>(handle, ObjectKind::Palette);
    if (!palette)
        return 0;
    const size_t size = palette->Entries().size();
    // A null buffer asks for the entry count; otherwise at most size - start entries are copied,
    // so 16 entries with start 10 and count 10 copy 6.
    if (!entries)
        return static_cast<UINT>(size);
    if (start >= size)
        return 0;
    const UINT copied = static_cast<UINT>(std::min<size_t>(count, size - start));
    std::copy_n(palette->Entries().begin() + start, copied, entries);
    return copied;
}
