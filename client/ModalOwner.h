#pragma once
// The owner of a modal box or dialog opened now.

#include "platform/classlib.h"

// The dialog running modally on top of the main window (the end of the chain
// of dialogs opened from one another, each disabling the one under it), or
// the main window when none runs. A box or dialog owned by it disables it
// while open, so the dialog under a question takes no input until answered.
CWnd* GetModalOwner();
