/*
 * Keeps the look of the program in plain global arrays and gives access to them by run-time index
 * or by enum name. Start-up fills them through the setters; painters then read them without any
 * locking. The style of the interface is not stored here but in a theme switch, which the look
 * functions translate. The colour helpers are pure functions, and the theme set-up uses them to
 * derive its hover colours. Command images live in a flat table that is searched linearly.
 */
#include "ui/theme.h"

// clang-format off
COLORREF g_themeColors[kThemeColorCount] = {
    0xFFFFFF, 0x000000, 0x808080, 0xF8D6BF, 0xFFFFFF, 0x282828, 0xE0E0E0, 0xFFFFFF,
    0x000000, 0xE0E0E0, 0xD1C5BE, 0xE6E6E6, 0xFAFAFA, 0xD2D2D2, 0x000000, 0xFF0000,
    0xF5F5F5, 0x000000, 0xF8D6BF, 0x282828, 0xAE7024, 0xFFFFFF, 0xC8C8C8, 0xF0F0F0,
    0xA0A0A0, 0xA96004, 0xD6AE7E, 0xFFFFFF, 0xF0F0F0, 0xC8C8C8, 0x000000, 0xC8C8C8,
    0x6B2408, 0xD6BEB5, 0x808080, 0xE6E6E6, 0xFFFFFF, 0x646464, 0x282828, 0xE0A256,
    0xFFFFFF, 0x808080, 0x824D28, 0xFFFFFF, 0x993300, 0x0000FF, 0x000000, 0xFFFFFF,
    0x8CAAFF, 0x000000, 0xDBBEA3, 0xAE7024, 0xFFFFFF, 0xF8D6BF, 0xA0A0A0, 0xA0A0A0,
    0xD9E9ED, 0x282828, 0xAE7024, 0x000000, 0x282828, 0xD0AE97, 0xF5F5F5, 0xFFF0E1,
    0xFFFFFF, 0xFFFFFF, 0xF5F5F5, 0x993300, 0x282828, 0xFFFFFF, 0x1E1E1E, 0xE4C2AB,
    0x000000, 0x000000, 0x000ACD, 0xFFFFFF, 0xDCB48C, 0x993300, 0x993300, 0x323232,
};

int g_themeValues[kThemeValueCount] = {
    24597, 24578, 0, 24634, 24577, 24614, 24605, 24576, 24633, 0, 24615,
    0, 24624, 24607, 53258, 24633, 24664, 24697, 24699, 24696, 24698, 24691,
};

const COLORREF g_paletteColors[kPaletteSize] = {
    0xFFFFFF, 0xFFF4EA, 0xF4FFEA, 0xEAFFFF, 0xEAEAFF, 0xFFDCF0, 0xF5F5F5, 0xB0DBFF};
const COLORREF g_paletteColors2[kPaletteSize] = {
    0xF5F5F5, 0xFFE0D6, 0xE0FFD6, 0xC2FFFF, 0xD6D6FF, 0xFFD2E1, 0xEBEBEB, 0x6496F5};
const COLORREF g_markerColors[kPaletteSize] = {
    0xFFFFFF, 0xFFCCAA, 0xCCFFC2, 0xAAF5F5, 0xC8C8FF, 0xF0B4D2, 0xD2D2D2, 0x78AAF5};
// clang-format on

CommandImageSlot g_commandImages[kCommandImageSlots] = {};

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
}

COLORREF GetThemeColor(unsigned index) {
    // The index is unsigned, so a negative number passed in becomes a huge one and gives white as
    // well.
    return index < kThemeColorCount ? g_themeColors[index] : kWhite;
}
int GetThemeValueA(unsigned index) {
    return index < kThemeValueCount ? g_themeValues[index] : 0;
}
int GetThemeValueB(unsigned index) {
    return index < kThemeSwitchCount ? g_themeSwitches[index] : 0;
}

COLORREF GetThemeColor(ThemeColor which) {
    // No range check here: the enum's named entries end at 77, inside the 80 colours. A number
    // cast to the enum loses that guarantee, so run-time indexes belong in the unsigned overload.
    return g_themeColors[unsigned(which)];
}
int GetThemeValue(ThemeValue which) {
    return g_themeValues[unsigned(which)];
}
void SetThemeColor(ThemeColor which, COLORREF color) {
    g_themeColors[unsigned(which)] = color;
}
void SetThemeValue(ThemeValue which, int value) {
    g_themeValues[unsigned(which)] = value;
}

ThemeLook GetThemeLook() {
    const int look = GetThemeSwitch(ThemeSwitch::Look);
    // Examples: -1 and 0 give classic, 2 gives the variant, 1 and 7 both give metro.
    if (look <= 0) return ThemeLook::Classic;
    return look == 2 ? ThemeLook::MetroVariant : ThemeLook::Metro;
}
void SetThemeLook(ThemeLook look) {
    SetThemeSwitch(ThemeSwitch::Look, int(look));
}

COLORREF GetPaletteColor(int index) {
    if (index >= 0 && index < 8) return g_paletteColors[index];
    // Each group is rebased to its own table: index 10 reads entry 2 of the second palette,
    // 0xE0FFD6, and index 17 reads entry 1 of the marker colours.
    if (index >= 8 && index < 16) return g_paletteColors2[index - 8];
    if (index >= 16 && index < 24) return g_markerColors[index - 16];
    return kWhite;
}

COLORREF GetPaletteColor2(int index) {
    return index >= 0 && index < 8 ? g_paletteColors2[index] : kWhite;
}
COLORREF GetMarkerColor(unsigned index) {
    return index < 8 ? g_markerColors[index] : kWhite;
}

int GetCommandImage(UINT command) {
    // Free slots carry command 0, so without this test a lookup of 0 would match the first free
    // slot and return its image.
    if (command == 0) return -1;
    for (const CommandImageSlot& slot : g_commandImages)
        if (slot.command == command) return slot.image;
    return -1;
}

void SetCommandImage(UINT command, int image) {
    // Command ids are 16-bit; a larger one would be stored as another command.
    if (command == 0 || command > 0xFFFF) return;
    CommandImageSlot* free = nullptr;
    // The scan goes on past the first free slot, because the command may be bound further along;
    // stopping early could bind it twice.
    for (CommandImageSlot& slot : g_commandImages) {
        if (slot.command == command) {
            slot.image = WORD(image);
            return;
        }
        if (slot.command == 0 && !free) free = &slot;
    }
    // The order follows the struct, image before command. With no free slot the binding is dropped
    // without a sign to the caller.
    if (free) *free = CommandImageSlot{WORD(image), WORD(command)};
}

void InitThemeColors() {
    using C = ThemeColor;
    const struct {
        ThemeColor which;
        COLORREF color;
    } colors[] = {
        {C::PageBack, 0xFFFFFF},
        {C::PageText, 0x141414},
        {C::PageLine, 0xA0A0A0},
        {C::DialogOuterBack, 0xFFFFFF},
        {C::DialogFrameBack, 0xFFFFFF},
        {C::DialogFrameText, 0x141414},
        {C::DialogFrameBorder, 0xC8C8C8},
        {C::ButtonFill, 0xFFFFFF},
        {C::ButtonText, 0x141414},
        {C::ButtonDisabledFrame, 0xA0A0A0},
        {C::ButtonDisabledFill, 0xF5F5F5},
        {C::ButtonDisabledText, 0x787878},
        {C::ButtonFrame, 0xD2D2D2},
        {C::MenuBack, 0xFFFFFF},
        {C::MenuText, 0x141414},
        {C::MenuHotFrame, 0xFFFFFF},
        {C::MenuHotBack, 0x815F4C},
        {C::Accent, 0x825A3C},
        {C::SelectionBack, 0x815F4C},
        {C::SelectionText, 0xFFFFFF},
        {C::PageOuterBack, 0xFFFFFF},
        {C::DialogOuterText, 0x141414},
        {C::Spare68, 0x141414},
        {C::Spare73, 0xFFFFFF},
    };
    // Entries missing from the list keep what they held before, either load values or earlier
    // settings.
    for (const auto& c : colors) SetThemeColor(c.which, c.color);
    // COLORREF keeps red in the low byte, so 0x825A3C is 60, 90, 130; adding 100 gives 160, 190,
    // 230, that is 0xE6BEA0.
    SetThemeColor(C::ButtonHoverFill, AddToColor(0x825A3C, 100));
    // Must follow the fill, which it reads back: 0xE6BEA0 has luminance 186, above 150, so the
    // text becomes 0x141414.
    SetThemeColor(C::ButtonHoverText, GetContrastTextColor(GetThemeColor(C::ButtonHoverFill)));
    SetThemeSwitch(ThemeSwitch::FrameNotify, 1);
    SetThemeLook(ThemeLook::Metro);
}

int GetColorLuminance(COLORREF color) {
    double l = GetRValue(color) / 255.0 * 0.2126 + GetGValue(color) / 255.0 * 0.7152 +
               GetBValue(color) / 255.0 * 0.0722;
    // The conversion truncates: pure green gives 182.376 and so 182, pure red 54.
    return int(l * 255);
}

COLORREF AddToColor(COLORREF color, int amount) {
    auto channel = [amount](int v) {
        v += amount;
        // Clamped as an int before RGB cuts each channel to a byte: 230 + 100 stops at 255, where
        // the cut alone would wrap it to 74.
        return v < 0 ? 0 : v > 255 ? 255 : v;
    };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

COLORREF ShadeByLuminance(COLORREF color, int amount) {
    // With amount 30, grey 0x282828 becomes 0x464646 and grey 0xC8C8C8 becomes 0xAAAAAA. A
    // negative amount reverses both directions.
    return AddToColor(color, GetColorLuminance(color) <= 160 ? amount : -amount);
}

COLORREF GetContrastTextColor(COLORREF color) {
    return GetColorLuminance(color) <= 150 ? 0xFFFFFF : 0x141414;
}
