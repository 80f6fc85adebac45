#include "engine/EngineObject.h"

#include "engine/InputController.h"

// The engine keeps one cursor, held by its input controller.

void EngineObject::SetCursorById(int id) {
    if (InputController* input = FindInputController(m_pCore))
        input->SetCursorById(id);
}

void EngineObject::SetCursorByName(const char* name) {
    if (InputController* input = FindInputController(m_pCore))
        input->SetCursorByName(name);
}
