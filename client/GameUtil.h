#pragma once
// Small text, drawing and sound helpers that the framework and the game share.

#include <string>

#include "platform/win.h"

// Removes trailing, then leading blanks (0x20 only) in place; answers text.
char* TrimSpaces(char* text);
// "red green blue" as decimal numbers separated by blanks; one number serves
// all three. An empty (or null) text answers defaultColor.
COLORREF ParseRgb(const char* text, COLORREF defaultColor);
// Room for the longest wealth title and its terminator.
constexpr size_t WEALTH_TITLE_SIZE = 16;
// The title of a silver amount (thresholds 100 * 2^k, "负债" below 0) copied
// to out (outSize bytes, always terminated); answers out.
char* GetWealthTitle(int amount, char* out, size_t outSize = WEALTH_TITLE_SIZE);
// The integer as "%d".
std::string FormatInt(int value);
// Puts "http://" in front unless the text starts with it or with "https://"
// (in any letter case).
void EnsureHttpPrefix(std::string& text);

// A solid line of width 1 from (xFrom, y) to (xTo, y), the end not drawn.
void DrawHLine(HDC dc, COLORREF color, int xFrom, int xTo, int y);
// Covers rect with copies of the bitmap anchored at the device origin; without
// a bitmap (or one of no width) fills rect with color.
void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF color);
// Copies the source area to the destination except the pixels of keyColor,
// which leave the destination as it was.
void TransparentBlitKeyed(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                          int sourceY, COLORREF keyColor);
// The extent of text in the font; the DC keeps its font.
SIZE GetTextSize(HDC dc, HFONT font, const char* text);

// Pixels at 96 DPI to pixels at the screen's DPI, truncated toward zero. The
// factor is read from the screen once and kept.
int ScaleDpiX(int pixels);
int ScaleDpiY(int pixels);
// Forgets the kept factors, so that a test's screen settings are read again.
void ResetDpiScaleForTests();

// Plays the program's "sound" resource of that id at once, without waiting
// and without cutting an effect that is playing.
void PlaySoundResource(UINT id);
// The same with the caller's play flags.
void PlaySoundResourceEx(UINT id, UINT flags);
// Plays "share\sound\<sub-folder>\<file>" under the platform folder.
void PlayPlatformSound(const char* subFolder, const char* file, UINT flags);
