// The fifteen style switches of the theme ("theme switch n"). They live here, below the
// user interface, because the text helpers' font scaling reads one of them; ui/theme.h is
// the place that documents and fills the other tables. Code reads a switch by its name
// (GetThemeSwitch) and the look through GetThemeLook in ui/theme.h, never by its index.
#pragma once

constexpr int kThemeSwitchCount = 15;
extern int g_themeSwitches[kThemeSwitchCount];

enum class ThemeSwitch : unsigned {
    Gradient = 0,       // gradient outer background of dialogs with a layout frame
    ListStyle = 1,      // owner-drawn list rows: 0 system height, 2 virtual-list metrics, else classic
    HeadingSize = 2,    // "<h1>" size in tenths of a point
    FrameNotify = 3,    // read by the frame's notification handler
    ToolbarList = 4,    // the toolbar's list style
    PageBackground = 5, // the page base paints its own background
    Look = 6,           // the style of the whole interface: read it through GetThemeLook
    DimParent = 7,      // dimming overlay behind modal dialogs
    MetroBarBottomLine = 8,
    MetroBarGradient = 9,
    FontScaling = 10,   // the text helpers divide font sizes by the DPI factor
    LineThickness = 11, // the line control's thickness
    MetroBarTopLine = 12,
    ComboStyle = 13,  // above 1: drop-down-list combo boxes of templates become XComboBox
    DesignEdits = 14, // design style of edits and property sheets
};

inline int GetThemeSwitch(ThemeSwitch which) {
    return g_themeSwitches[unsigned(which)];
}
inline void SetThemeSwitch(ThemeSwitch which, int value) {
    g_themeSwitches[unsigned(which)] = value;
}
