#pragma once
// The grey copy of an icon, for the resting look of buttons whose lit look is
// the icon itself.

#include "platform/win.h"

// A new icon of the same size whose colour image has every pixel that is not
// black turned to its grey value (0.299 R + 0.587 G + 0.114 B, truncated),
// with the mask of the icon it was made from; null when the icon cannot be
// read. The caller destroys it.
HICON CreateGreyIcon(HICON hIcon);
