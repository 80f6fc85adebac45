#pragma once
// CHARFORMAT records and the document's formats: which records the control
// reads, a record's masked fields laid over a format, a format written back
// into a record, and the record that a font stands for.
// Internal to platform/controls.

#include "platform/controls/RichEdit.h"
#include "platform/controls/RichText.h"

namespace platform::controls {

// CHARFORMATA or CHARFORMAT2A (only its CHARFORMAT part is used).
bool ValidRecord(const CHARFORMATA* record);
// The fields that the record's mask names, laid over a format; a height is
// kept within what a font can have.
RichFormat Applied(RichFormat format, const CHARFORMATA& record);
// Fills the CHARFORMAT part of a record (not its mask).
void Describe(const RichFormat& format, CHARFORMATA& record);
// The mask of the fields two formats share.
DWORD SameFields(const RichFormat& a, const RichFormat& b);
// The record of a font's face, size and effects, at the screen's resolution.
CHARFORMATA RecordOfFont(const LOGFONT& font, int dotsPerInch);

} // namespace platform::controls
