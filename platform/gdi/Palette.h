#pragma once
// Logical palettes. A palette-based display (8 bits per pixel) maps colours
// through the palette selected into a context; our surfaces are always true
// colour, so a palette keeps its entries and which context holds it, and
// palette-relative colours (PALETTERGB, PALETTEINDEX of an entry) draw as
// their RGB value.

#include "platform/gdi/GdiTypes.h"

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

// Followed in memory by palNumEntries - 1 further entries.
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

#ifndef GDI_ERROR
#define GDI_ERROR 0xFFFFFFFFu
#endif

#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) (static_cast<COLORREF>(0x01000000 | static_cast<WORD>(i)))

// A palette of the entries; null for a null record or no entries.
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Selects the palette into the context and answers the one selected before
// (the default palette when none was), null for a bad context or palette.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps the selected palette into the display's; answers the entries mapped
// (0 on a true-colour display, which needs no mapping).
UINT RealizePalette(HDC dc);
// Copies entries [start, start + count) out; answers how many were copied.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
