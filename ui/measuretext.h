// Text measuring for the code that lays pages out into print documents, in tenths of a
// millimetre. Invariants:
// 1. The built-in width table holds the advance widths of a bold Arial-metric sans face in
//    thousandths of the font size for the bytes 32 to 122, read in the standard Type 1
//    encoding (39 is the right, 96 the left single quote); every other byte counts 500.
// 2. MeasureTextLines and the table measure need no device and give the same result on
//    every machine; MeasureTextMm measures on the screen and falls back to the table when
//    there is no screen.
// 3. The screen's resolution is read once per process and never taken below 72 DPI.
#pragma once

#include "platform/mfc/csize.h"
#include "platform/win/types.h"

// The table width of byte `c` in thousandths of the font size.
int BoldSansCharWidth(unsigned char c);

// The height of a multi-line text at `size` points in tenths of a millimetre (lines split at
// "\n", every "\r" ignored, each line 1.2 x size high). Sets rect's right edge to its left
// edge plus the widest line's width, so callers pass a copy.
int MeasureTextLines(const char* text, RECT* rect, int size);

// The extent of a one-line text in `face` at `size` points, measured on the screen.
CSize& MeasureTextMm(CSize& out, const char* face, int size, int bold, const char* text);

// Tenths of a millimetre per screen pixel in x and y, read from `screen` on the first call.
void ScreenMmPerPixel(HDC screen, double* x, double* y);

// The extent MeasureTextMm gives without a screen: the bold table whatever the face.
CSize& MeasureTextTableMm(CSize& out, int size, const char* text);
