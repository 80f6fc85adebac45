#pragma once
// Stock objects (GetStockObject) and the calls that apply to every kind of
// drawing object: DeleteObject, GetObject, GetObjectType.

#include <memory>

#include "platform/gdi/GdiObject.h"

namespace platform::gdi {

// The stock object of an index (WHITE_BRUSH ... DC_PEN); null for others.
std::shared_ptr<GdiObject> StockObject(int index);

} // namespace platform::gdi

HGDIOBJ GetStockObject(int index);
// Stock objects are never deleted (TRUE all the same). An object still selected
// into a device context stays usable there until it is deselected.
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    return GetObject(object, size, buffer);
}
DWORD GetObjectType(HGDIOBJ object);
