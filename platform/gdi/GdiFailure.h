#pragma once
// Failures of the drawing-object table that tests ask for.

#include "platform/gdi/GdiObject.h"

namespace platform::gdi {

// The next object of this kind cannot be made (its creator answers null),
// with error as the last error, as when the process has used up its drawing
// objects.
void FailNextObjectForTests(ObjectKind kind, DWORD error);

} // namespace platform::gdi
