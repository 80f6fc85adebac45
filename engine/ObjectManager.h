#pragma once
// The engine's core store: entities and control records by id, timed
// behaviours and their groups, the engine message queue, the engine objects
// it owns, the id counters, the frame timing, the screen and the sound player.
#include "engine/EngineMessage.h"
#include "engine/SoundPlayer.h"
#include "platform/base/Types.h"

class Renderer;

class ObjectManager {
public:
    ObjectManager();
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // ---- Messages, entities, controls, core objects, frames and clearing.
    // ---- End of messages, entities, controls, core objects, frames and clearing.

    // ---- Timed behaviours, groups and events.
    // ---- End of timed behaviours, groups and events.

    SoundPlayer& GetSoundPlayer() { return m_soundPlayer; }

private:
    // ---- Fields of messages, entities, controls, core objects and frames.
    // ---- End of the fields of messages, entities, controls, core objects and frames.

    // ---- Fields of the timed behaviours.
    // ---- End of the fields of the timed behaviours.

    SoundPlayer m_soundPlayer;
};
