// The process-wide look of the program: theme colours, theme values (resource and command
// ids), theme switches, the fixed palettes, the colour helpers and the bindings of command
// ids to toolbar images. Invariants:
// 1. The tables hold their load values until start-up writes them once on the user-interface
//    thread (library defaults, the program's own entries, InitThemeColors, a last set);
//    afterwards they are only read.
// 2. Accessors never read outside a table: a colour index above 79 gives white, a value
//    index above 21 and a switch index above 14 give 0, a palette index outside gives white.
// 3. Theme switch 6 is the style of the whole interface, read only through GetThemeLook: 0 (or
//    less) classic, 2 the metro variant the application chooses, any other value metro.
// 4. Command images: 300 slots of {image, command} in 16 bits each; command 0 marks a free
//    slot; a command is bound at most once; when all slots are taken, new bindings are
//    ignored.
// 5. Luminance (Rec. 709) of a colour: L = int((R/255*0.2126 + G/255*0.7152 + B/255*0.0722)
//    * 255), R the low byte, computed only by GetColorLuminance; every painter that picks a
//    colour by brightness compares that value against its own threshold.
// 6. Code names the entries it reads (ThemeColor, ThemeValue, ThemeSwitch); the index
//    accessors are for indexes that arrive at run time.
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

// Theme colour n by the role its painters give it. "Spare" entries have no reader but are
// written at start-up all the same.
enum class ThemeColor : unsigned {
    PageBack = 0,
    PageText = 1,
    PageLine = 2, // also the metro bar, the menus and the coloured buttons
    DialogOuterBack = 3,
    DialogFrameBack = 4, // also the background of most controls
    DialogFrameText = 5,
    DialogFrameBorder = 6, // also the markup renderers' rules
    BarBack = 7,           // the frame's dialog bar and the side bar
    BarFrame = 9,
    GroupListBack = 10,
    Spare11 = 11,
    Spare12 = 12,
    Spare13 = 13,
    Spare14 = 14,
    Spare16 = 16,
    Spare17 = 17,
    SheetBack = 18, // the property sheet
    SheetText = 19,
    ButtonFill = 20, // the push button: normal, disabled and hover looks
    ButtonText = 21,
    ButtonDisabledFrame = 22,
    ButtonDisabledFill = 23,
    ButtonDisabledText = 24, // also the check box
    ButtonFrame = 25,
    ButtonHoverFill = 26,
    ButtonHoverText = 27,
    MenuBack = 28, // the owner-drawn menus
    MenuImageColumn = 29,
    MenuText = 30,
    MenuDisabledText = 31,
    MenuHotFrame = 32,
    MenuHotBack = 33,
    MenuSeparator = 34,
    Accent = 35,
    TotalsBack = 36, // the totals band
    TotalsLine = 37,
    TotalsText = 38,
    HeadingBack = 39, // the dialogs' accent pair
    HeadingText = 40,
    ListGroupBack = 42, // group rows of the markup list
    ListGroupText = 43,
    Link = 44,
    ConverterHeadBack = 50, // "<head>" controls made by the control converter
    SelectionBack = 51,     // selected rows and buttons
    SelectionText = 52,
    PageOuterBack = 53,
    TabOutline = 54,
    TabSeparator = 55,
    TabBack = 56,
    TabText = 57,
    Rule = 58, // the markup text's rules and the line control
    ConverterHeadText = 59,
    DialogOuterText = 60,
    BarOutside = 61,
    BarBottomBand = 62,
    EditFocusBack = 63,
    BarTopBand = 64,
    Blue = 67, // blue markup text, headings of check boxes and side-bar groups
    Spare68 = 68,
    GroupBoxText = 69,
    LeftTabHoverText = 70, // the hovered row of the left tab strip
    LeftTabHoverBack = 71,
    MenuBarBack = 72, // top-level items of the frame's menus
    Spare73 = 73,
    Red = 74,
    ArrowTint = 76, // the markup text's step arrows and the spin control
    BlueDisabled = 77,
};

// Theme value n: resource ids of bitmaps unless noted.
enum class ThemeValue : unsigned {
    HandCursor = 0,  // cursor for controls when the system has no hand pointer
    SmallImages = 3, // 16-pixel row images of lists and bitmap combo boxes
    MenuChecks = 4,  // the child frame's menu check images
    MenuImages = 6,  // the child frame's menu images, the push button, the side-bar groups
    ToolbarImages = 7,
    Symbols = 8, // the image strip of groups and lists
    BarBackground = 10,
    BarClickCommand = 11, // a command id
    SideBarImages = 12,
    OptionTiles = 13,
    ManualCommand = 14, // a command id
    SheetImages = 15,
    CommandsDark1 = 17, // the command strips the metro variant composes (message-box icons too)
    CommandsDark2 = 18,
    CommandsLight1 = 19,
    CommandsLight2 = 20,
    MarkupArrows = 21,
};

// The style of the whole interface (theme switch 6).
enum class ThemeLook { Classic = 0, Metro = 1, MetroVariant = 2 };
ThemeLook GetThemeLook();
// Start-up only (invariant 1).
void SetThemeLook(ThemeLook look);
inline bool IsMetroLook() {
    return GetThemeLook() != ThemeLook::Classic;
}

struct CommandImageSlot {
    WORD image;
    WORD command;
};
extern CommandImageSlot g_commandImages[kCommandImageSlots];

COLORREF GetThemeColor(unsigned index);
int GetThemeValueA(unsigned index);
// Theme switch n (not a theme value).
int GetThemeValueB(unsigned index);
COLORREF GetThemeColor(ThemeColor which);
int GetThemeValue(ThemeValue which);
// Start-up only (invariant 1).
void SetThemeColor(ThemeColor which, COLORREF color);
void SetThemeValue(ThemeValue which, int value);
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
