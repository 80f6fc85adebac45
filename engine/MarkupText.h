#pragma once
// Helpers around the markup text drawer: fitting a short label into a box and
// the GBK character walk that the drawer and the fitting share.
#include "engine/MarkupFont.h"

// The byte length of the character that starts at text (1 or 2; 0 at the end).
// A lead byte followed by the terminator ends the text: it counts as 0.
int MarkupCharLength(const char* text);
// Cuts text so that at most maxBytes bytes stay, never inside a double-byte
// character; answers the new length.
int CutOnCharBoundary(char* text, int maxBytes);

// Fits text into a box of boxWidth x boxHeight: sets the style's size, pitch,
// row space and left margin so that the label fills the box, and answers the
// top-left point to draw it at. The text may be shortened in place (its end
// replaced by ".."). padX/padY: insets (0 = derived from the size); fixedSize:
// a size to keep (0 = chosen to fit). style is the label plane's text style.
POINT FitLabel(int boxWidth, int boxHeight, char* text, TextStyle* style, int padX, int padY, int fixedSize);
