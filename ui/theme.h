// The process-wide look of the program: theme colours, theme values (resource and command
// ids), theme switches, the fixed palettes, the colour helpers and the bindings of command
// ids to toolbar images. Invariants:
// 1. The tables hold their load values until start-up writes them once on the user-interface
//    thread (library defaults, the program's own entries, InitThemeColors, a last set);
//    afterwards they are only read.
// 2. Accessors never read outside a table: a colour index above 79 gives white, a value
//    index above 21 and a switch index above 14 give 0, a palette index outside gives white.
// 3. Theme switch 6 is the style of the whole interface: 0 classic, 1 metro, 2 the metro
//    variant the application chooses.
// 4. Command images: 300 slots of {image, command} in 16 bits each; command 0 marks a free
//    slot; a command is bound at most once; when all slots are taken, new bindings are
//    ignored.
// 5. Luminance (Rec. 709) of a colour: L = int((R/255*0.2126 + G/255*0.7152 + B/255*0.0722)
//    * 255), R the low byte; the helpers compare it against their own thresholds.
#pragma once

#include "core/themeswitches.h"
#include "platform/win/types.h"

constexpr int kThemeColorCount = 80;
constexpr int kThemeValueCount = 22;
constexpr int kPaletteSize = 8;
constexpr int kCommandImageSlots = 300;

extern COLORREF g_themeColors[kThemeColorCount];
extern int g_themeValues[kThemeValueCount];
// g_themeSwitches[kThemeSwitchCount] comes from core/themeswitches.h.
extern const COLORREF g_paletteColors[kPaletteSize];  // group 0
extern const COLORREF g_paletteColors2[kPaletteSize]; // group 1
extern const COLORREF g_markerColors[kPaletteSize];   // group 2

struct CommandImageSlot {
    WORD image;
    WORD command;
};
extern CommandImageSlot g_commandImages[kCommandImageSlots];

COLORREF GetThemeColor(unsigned index);
int GetThemeValueA(unsigned index);
int GetThemeValueB(unsigned index);
// 0..7 group 0, 8..15 group 1, 16..23 the marker colours; white otherwise.
COLORREF GetPaletteColor(int index);
COLORREF GetPaletteColor2(int index);
COLORREF GetMarkerColor(unsigned index);

// The image index bound to a command; -1 for command 0 or one without an image.
int GetCommandImage(UINT command);
void SetCommandImage(UINT command, int image);

// The library's light theme.
void InitThemeColors();

int GetColorLuminance(COLORREF color);
// Adds `amount` to each channel, clamped to 0..255.
COLORREF AddToColor(COLORREF color, int amount);
// Lightens dark colours (L <= 160) and darkens light ones by `amount`.
COLORREF ShadeByLuminance(COLORREF color, int amount);
// White on colours with L <= 150, else near-black 0x141414.
COLORREF GetContrastTextColor(COLORREF color);
