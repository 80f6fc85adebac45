#pragma once
// A shared palette, loaded from a ".quad" resource and named so that ".pps"
// pictures can refer to it: 32-byte name, 256 colours of R, G, B, and the
// number of colours in use.
//
// ".quad" layout: bytes 0-31 the name (zero-terminated), bytes 32-33 the
// colour count n (little-endian), then n x 3 bytes R, G, B.

#include <cstddef>

#include "engine/ImageInfo.h"
#include "platform/base/Types.h"

class PaletteRecord {
public:
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kCountOffset = 32;
    static constexpr size_t kColoursOffset = 34;

    // Fills the record from a ".quad" resource of size bytes. The name is cut
    // to 31 bytes; the count is held to 256 and to the colours present (with a
    // log line when the file claims more). Null data does nothing. Answers 0.
    int Load(const BYTE* data, size_t size);
    // Fills the record from count R, G, B entries (held to 0-256) and a name
    // (cut to 31 bytes).
    void Set(const BYTE* colours, int count, const char* name);

    const BYTE* GetColours() const { return m_colours; }
    const char* GetName() const { return m_szName; }
    DWORD GetCount() const { return m_dwCount; }

    // The entry nearest to (r, g, b) by |dr^3| + |dg^3| + |db^3|: an exact
    // match at once, else the first entry with the least distance below
    // 1000000, else entry 0.
    int NearestIndex(int r, int g, int b) const;
    // NearestIndex of a COLORREF (0x00BBGGRR).
    int NearestIndexOfColour(DWORD colour) const;

private:
    char m_szName[kNameSize] = {};
    BYTE m_colours[kPaletteBytes] = {};
    DWORD m_dwCount = 0;
};
