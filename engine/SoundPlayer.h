#pragma once
// The engine's sound: background music through the platform's MCI strings and
// effects through its sample mixer.
#include "platform/base/Types.h"

class SoundPlayer {
public:
    // ---- Sound player.
    // ---- End of the sound player.
};
