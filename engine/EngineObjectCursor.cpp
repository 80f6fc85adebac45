#include "engine/EngineObject.h"

void EngineObject::SetCursorById(int) {
    // Filled in with the input controller.
}

void EngineObject::SetCursorByName(const char*) {
    // Filled in with the input controller.
}
