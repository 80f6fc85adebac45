#pragma once
// The update functions that the engine interface installs in its timed
// behaviours, the due test the object manager runs before each, and the
// building of an animation strip.
#include "engine/Apply.h"
#include "platform/base/Types.h"

struct AnimSequence;

// Nonzero when the apply runs now; stamps its last-run time (clock mode 1:
// now; other modes: one interval on). The difference to the last run is
// taken unsigned, so the wrap of the 32-bit clock does not stall it.
int IsApplyDue(ApplyDesc* desc, DWORD now);

int UpdateMove(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
int UpdateShow(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
int UpdateFade(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
int UpdateWait(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
int UpdateFrames(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
int UpdateResize(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
int UpdateParticles(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
int UpdateRepeatMessage(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);
// Finishes at its first run (timers and delayed destruction).
int UpdateFinishNow(Entity* entity, ApplyDesc* desc, ObjectManager* core, DWORD now);

// Frames x 0, w, 2w, ... of one picture row, each lasting duration ms; the
// sequence's old frame array is replaced.
void InitAnimStrip(AnimSequence* sequence, int count, DWORD picture, int width, int height, DWORD duration);
