#pragma once
// The engine clock that frames and timed behaviours read. This program runs
// in mode 1: the system tick count (a virtual clock in tests).
#include "platform/base/Types.h"

// Milliseconds now; also stored as the last clock value.
DWORD GetClockMs();
// The value of the last GetClockMs call.
DWORD GetLastClockMs();
// The clock mode; it is also the period in ms of the host view's frame timer.
int GetClockMode();
