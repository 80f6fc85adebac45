#pragma once
// The engine clock that frames and timed behaviours read. This program runs
// in mode 1: the system tick count (a virtual clock in tests).
#include "platform/base/Types.h"

// Milliseconds now; also stored as the last clock value.
DWORD GetClockMs();
// The value of the last GetClockMs call; while the host's frames rest, the
// last beat on which a frame would have read the clock, when that is later.
DWORD GetLastClockMs();
// The clock mode; it is also the period in ms of the host view's frame timer.
int GetClockMode();

// While the host's frames rest, the stamps that running frames would have
// kept current (the clock's last value, the screen's frame time) read as the
// last beat at or before now of the frames that did not run: a behaviour or an
// emitter started during a rest starts from the time it would have started
// from. The beats fall every period ms from anchor (the last frame's start);
// a period of 0 ends the rest.
void SetRestBeat(DWORD anchor, DWORD period);
// The stamp, or the last beat of a rest when that is later.
DWORD AtLeastLastBeat(DWORD stamp);
