// The graphics device interface of the window layer: device contexts, fonts, pens, brushes,
// bitmaps, regions, text and blits, with Win32's names, values and rules (RECT right and bottom
// edges exclusive, COLORREF 0x00BBGGRR, LineTo excluding its end point, MM_TEXT only).
//
// Handles are pointers to records of ours. Every call checks its handle and fails softly
// (FALSE, 0, nullptr) on a handle that is null, deleted or of the wrong kind.
#pragma once

#include "platform/win/types.h"

// Handle types: distinct pointer types, converting to HGDIOBJ (void*) implicitly, as on Windows.
struct HDC__;
struct HFONT__;
struct HPEN__;
struct HBRUSH__;
struct HBITMAP__;
struct HRGN__;
struct HPALETTE__;
struct HIMAGELIST__;
typedef HDC__* HDC;
typedef HFONT__* HFONT;
typedef HPEN__* HPEN;
typedef HBRUSH__* HBRUSH;
typedef HBITMAP__* HBITMAP;
typedef HRGN__* HRGN;
typedef HPALETTE__* HPALETTE;
typedef HIMAGELIST__* HIMAGELIST;
typedef void* HGDIOBJ;

#ifndef CLR_INVALID
// Any value with a non-zero top byte lies outside the 0x00BBGGRR form, so CLR_INVALID, CLR_NONE
// and CLR_DEFAULT can never be taken for a real colour. CLR_INVALID and CLR_NONE are the same
// number; only the call tells which is meant.
#define CLR_INVALID 0xFFFFFFFF
#endif
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L
#define GDI_ERROR 0xFFFFFFFFL
// The cast through intptr_t widens -1 to pointer size first, so every bit of the handle is set on
// 64-bit builds too, and it differs from the nullptr of a soft failure.
#define HGDI_ERROR ((HGDIOBJ)(intptr_t)-1)

// Scales through a 64-bit product, so multiplying two ints cannot overflow on the way. Half the
// divisor is added before the truncating division: 10 points at 96 dpi is MulDiv(10, 96, 72), 960
// + 36 = 996, and 996 / 72 gives 13. The -1 for a zero denominator is also an ordinary result, so
// a caller that cares must test the denominator itself.
inline int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long p = (long long)number * numerator;
    // Rounds half away from zero, as Windows does.
    long long half = (denominator < 0 ? -denominator : denominator) / 2;
    // Integer division cuts toward zero, so with a positive denominator the half must take the
    // sign of the product: -5 over 2 becomes (-5 - 1) / 2 = -3, mirroring 5 over 2, which gives 3.
    long long r = ((p < 0) != (denominator < 0)) ? (p - half) / denominator : (p + half) / denominator;
    return int(r);
}

// ---- Logical structures ---------------------------------------------------------------------

#define LF_FACESIZE 32
// The face name is held inline, so it has room for 31 characters and the terminator. The font
// record keeps a whole LOGFONT, which makes the field order and sizes part of what GetObject
// callers rely on.
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
// Text is char throughout, so the plain structure names stand for the A versions. The function
// macros further down go the other way: there the plain name is real and the A name maps to it.
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONT;

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;
typedef TEXTMETRICA* LPTEXTMETRIC;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
// lbHatch is pointer-sized because by Win32's rule it carries a hatch number for BS_HATCHED but a
// bitmap handle for BS_PATTERN.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
// In the Win32 DIB layout a positive biHeight means the bottom row comes first and a negative one
// the top row. Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 =
// 12 bytes.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// Blue comes first in memory, so read as a little-endian 32-bit number this is 0x00RRGGBB, the
// reverse of a COLORREF. Copying one into the other without swapping exchanges red and blue.
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
// bmiColors is the start of a longer table. A 256-colour bitmap needs room for 255 entries beyond
// sizeof(BITMAPINFO), so a plain local variable is too small for it.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
// dsBm comes first, so the buffer starts like a plain BITMAP and GetObject's size argument can
// tell which of the two the caller has room for.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
// Channels are 16 bits wide with the 8-bit value in the high byte: full red is 0xFF00, not 0x00FF,
// which would come out almost black.
typedef unsigned short COLOR16;
struct TRIVERTEX {
    LONG x, y;
    COLOR16 Red, Green, Blue, Alpha;
};
// The fields are indexes into the TRIVERTEX array given to GradientFill, not coordinates, so each
// must be below nVertices.
struct GRADIENT_RECT {
    ULONG UpperLeft, LowerRight;
};
struct GRADIENT_TRIANGLE {
    ULONG Vertex1, Vertex2, Vertex3;
};
struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};

// ---- Constants ------------------------------------------------------------------------------

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// One stock brush and one stock pen serve all DCs; their colour is read from the DC state, so the
// same handle can paint differently on two DCs and follows SaveDC and RestoreDC.
#define DC_BRUSH 18
#define DC_PEN 19

// Object types (GetObjectType)
#define OBJ_PEN 1
// These values also serve as the `kind` of the pen, brush, bitmap and region records. LookupAs
// compares it before its static_cast, so two record types must never share a value.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Pen styles
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// The low four bits are a number, not flags. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH is
// 0x00010201, and masking leaves 1, PS_DASH. Comparing the whole style word with PS_DASH would
// miss such a pen.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000

// Brush styles
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

// Background modes, stretch modes, map modes, binary raster operations
#define TRANSPARENT 1
#define OPAQUE 2
// Background modes, stretch modes, map modes and raster operations each count from 1, so the
// compiler accepts a constant handed to the wrong setter.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define MM_TEXT 1
#define R2_BLACK 1
// An R2 code is one more than a 4-bit truth table whose bit 2 * pen + destination holds the
// result. R2_COPYPEN is 12 + 1 (binary 1100, the pen alone), R2_XORPEN 6 + 1 (binary 0110, where
// the two differ).
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

// Text alignment
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. Mask the group and
// compare, as in (align & TA_CENTER) == TA_RIGHT; a bare & takes centred text for right-aligned.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOut options
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// By Win32's rule DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
// Measures instead of drawing: the result goes into the caller's rectangle, which is why DrawText
// takes it non-const.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// Fonts
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
// Zero is ANSI_CHARSET, so a LOGFONT cleared to zeros asks for ANSI and not for the default;
// DEFAULT_CHARSET has to be set explicitly.
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define EASTEUROPE_CHARSET 238
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
// Pitch sits in the low two bits and family in the high four, so FIXED_PITCH | FF_MODERN is 0x31.
// The family is a number, not flags: 0x30 has the bits of both FF_ROMAN and FF_SWISS, so mask with
// 0xF0 and compare.
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define TMPF_FIXED_PITCH 0x01 // set for VARIABLE pitch fonts, as on Windows
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// Raster operations
#define SRCCOPY 0x00CC0020
// The third byte of a raster code is a truth table: bit 4 * pattern + 2 * source + destination
// holds the result. SRCPAINT's 0xEE has every bit set where source or destination is 1, SRCAND's
// 0x88 just bits 3 and 7, where both are.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
// 0xF0 reads the same whether the source bit is 0 or 1, as do the tables of PATINVERT, DSTINVERT,
// BLACKNESS and WHITENESS. Such codes need no source, which is what PatBlt requires; PATPAINT's
// 0xFB does depend on it.
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// AlphaBlend and GradientFill
#define AC_SRC_OVER 0x00
// By Win32's rule the source must be premultiplied: half-transparent white is stored as
// 0x80808080, not 0x80FFFFFF.
#define AC_SRC_ALPHA 0x01
#define GRADIENT_FILL_RECT_H 0x00
#define GRADIENT_FILL_RECT_V 0x01
#define GRADIENT_FILL_TRIANGLE 0x02

// Regions
#ifndef ERROR
#define ERROR 0
#endif
// An empty region is a success with the value 1, and only ERROR is 0. Testing a result for truth
// tells failure from success, not whether anything is left in the region.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Bitmaps
#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

// GetDeviceCaps
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define RASTERCAPS 38
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800

// ---- Device contexts ------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
// Takes back the whole state: selected objects, colours, modes, origins and clip. As in Win32 a
// positive number names a level and -1 the latest save; after two saves, restoring level 1 drops
// both.
BOOL RestoreDC(HDC hdc, int savedDC);
// Returns what was selected before, which the caller keeps and selects back when done. By Win32's
// rule a region is the exception: it becomes the clip, and the result is a region type rather than
// a handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
int GetDeviceCaps(HDC hdc, int index);
DWORD GetObjectType(HGDIOBJ obj);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old);

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* pt);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
// The two origins work in opposite directions: device = logical - window origin + viewport origin.
// With window origin 3 and viewport origin 10, logical 5 lands on device 12.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* pt);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL LPtoDP(HDC hdc, POINT* pts, int count);
BOOL DPtoLP(HDC hdc, POINT* pts, int count);

// ---- Objects --------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, LPVOID out);
// A macro replaces the name wherever it appears, class members included, so a method called
// GetObjectA is renamed as well.
#define GetObjectA GetObject

HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face);
#define CreateFontIndirectA CreateFontIndirect

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBRUSH CreatePatternBrush(HBITMAP bitmap);

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// *bits points into the bitmap's own pixel buffer, so it must not be freed by the caller or used
// once the bitmap is gone.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
// dest must already be a region; the call replaces its contents. Order matters for RGN_DIFF, which
// leaves src1 without src2.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
int GetRgnBox(HRGN rgn, RECT* rc);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
// Fill modes for CreatePolygonRgn. A five-pointed star drawn in one stroke keeps a hole in its
// middle with ALTERNATE and is solid with WINDING.
#define ALTERNATE 1
#define WINDING 2

// ---- Clipping -------------------------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
// By Win32's rule the rectangle calls take logical coordinates, whereas a clip region is in device
// coordinates. With the viewport origin at (5, 5), intersecting with (0, 0, 10, 10) leaves device
// pixels 5 to 14.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, RECT* rc);
// By Win32's rule the result is no region type: 1 means a clip was stored in rgn, 0 that the DC
// has none, -1 an error.
int GetClipRgn(HDC hdc, HRGN rgn);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rc);

// ---- Drawing --------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
// A line from (0, 0) to (10, 0) paints x 0 to 9 and moves the position to 10. Chained lines thus
// paint each joint once, which matters with R2_XORPEN, where a second pass would erase it.
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pt);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rc);
// Drawn by inversion as in Win32, so a second call with the same rectangle removes the first.
BOOL DrawFocusRect(HDC hdc, const RECT* rc);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// ---- Text -----------------------------------------------------------------------------------

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size);
#define GetTextExtentPoint32A GetTextExtentPoint32
#define GetTextExtentPoint GetTextExtentPoint32
// dx receives running widths measured from the start of the text, not single character widths, and
// needs room for count entries.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
int GetTextFace(HDC hdc, int count, LPSTR face);
// last is included, so widths needs last - first + 1 entries: 26 for 'A' to 'Z'.
BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, int* widths);
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rc, UINT format);
// text is writable because DT_MODIFYSTRING puts the shortened text back into the caller's buffer.
int DrawTextEx(HDC hdc, LPSTR text, int count, RECT* rc, UINT format, DRAWTEXTPARAMS* params);
#define DrawTextA DrawText
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
#define TextOutA TextOut
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const int* dx);
#define ExtTextOutA ExtTextOut
// As in Win32 the result packs the height into the high word and the width into the low one: 100
// wide and 16 high is 0x00100064.
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabs, int origin);

// ---- Blits ----------------------------------------------------------------------------------

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                    UINT keyColor);
BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
// mode decides how mesh is read: GRADIENT_RECT for the two rectangle modes, GRADIENT_TRIANGLE for
// the third. The void* hides a mismatch from the compiler, and nMesh counts structures, not bytes.
BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG nVertices, void* mesh, ULONG nMesh, ULONG mode);

// ---- Rectangles (user32's helpers, used everywhere with GDI) --------------------------------

BOOL SetRect(RECT* rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rc);
BOOL CopyRect(RECT* dst, const RECT* src);
// Moves every edge, so the width grows by twice dx: left 10 and right 20 with dx 2 become 8 and
// 22.
BOOL InflateRect(RECT* rc, int dx, int dy);
BOOL OffsetRect(RECT* rc, int dx, int dy);
BOOL IsRectEmpty(const RECT* rc);
BOOL PtInRect(const RECT* rc, POINT pt);
// Rectangles that merely touch do not overlap: 0 to 10 and 10 to 20 share no pixel, since right is
// exclusive.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
// The result has to be a rectangle, so by Win32's rule b takes something away only where it spans
// a's full width or height.
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
