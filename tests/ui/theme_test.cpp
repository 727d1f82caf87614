#include "ui/theme.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The tables as the program loads them, taken before any test changes them (the tables are
// constant-initialised, so they hold these values before the first dynamic initialiser runs).
struct LoadTables {
    COLORREF colors[kThemeColorCount];
    int values[kThemeValueCount];
    int switches[kThemeSwitchCount];
    LoadTables() {
        std::memcpy(colors, g_themeColors, sizeof colors);
        std::memcpy(values, g_themeValues, sizeof values);
        std::memcpy(switches, g_themeSwitches, sizeof switches);
    }
};
const LoadTables kLoadTables;

// Every test starts from an empty command-image table and the load values of the tables, and
// gives the tables back as it found them: other tests of this binary set theme values.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(m_found.colors, g_themeColors, sizeof m_found.colors);
        std::memcpy(m_found.values, g_themeValues, sizeof m_found.values);
        std::memcpy(m_found.switches, g_themeSwitches, sizeof m_found.switches);
        std::memcpy(g_themeColors, kLoadTables.colors, sizeof m_found.colors);
        std::memcpy(g_themeValues, kLoadTables.values, sizeof m_found.values);
        std::memcpy(g_themeSwitches, kLoadTables.switches, sizeof m_found.switches);
        std::memset(g_commandImages, 0, sizeof g_commandImages);
    }
    void TearDown() override {
        std::memcpy(g_themeColors, m_found.colors, sizeof m_found.colors);
        std::memcpy(g_themeValues, m_found.values, sizeof m_found.values);
        std::memcpy(g_themeSwitches, m_found.switches, sizeof m_found.switches);
    }
    LoadTables m_found;
};

TEST_F(ThemeTest, AccessorsStayInsideTheTables) {
    const struct {
        COLORREF actual, expected;
    } cases[] = {
        {GetThemeColor(3), 0xF8D6BF},          {GetThemeColor(79), 0x323232},
        {GetThemeColor(80), 0xFFFFFF},         {COLORREF(GetThemeValueA(0)), 24597},
        {COLORREF(GetThemeValueA(21)), 24691}, {COLORREF(GetThemeValueA(22)), 0},
        {COLORREF(GetThemeValueB(2)), 108},    {COLORREF(GetThemeValueB(15)), 0},
        {GetPaletteColor(0), 0xFFFFFF},        {GetPaletteColor(7), 0xB0DBFF},
        {GetPaletteColor(8), 0xF5F5F5},        {GetPaletteColor(16), GetMarkerColor(0)},
        {GetPaletteColor(23), 0x78AAF5},       {GetPaletteColor(24), 0xFFFFFF},
        {GetPaletteColor(-1), 0xFFFFFF},       {GetPaletteColor2(7), 0x6496F5},
        {GetPaletteColor2(8), 0xFFFFFF},       {GetMarkerColor(7), 0x78AAF5},
        {GetMarkerColor(8), 0xFFFFFF},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

TEST_F(ThemeTest, CommandImages) {
    EXPECT_EQ(GetCommandImage(0), -1);
    EXPECT_EQ(GetCommandImage(32783), -1);
    SetCommandImage(32783, 0);
    EXPECT_EQ(GetCommandImage(32783), 0);
    SetCommandImage(32783, 12);
    EXPECT_EQ(GetCommandImage(32783), 12);
    SetCommandImage(0, 5); // command 0 marks free slots and is never bound
    EXPECT_EQ(GetCommandImage(0), -1);
    SetCommandImage(0x10000 + 7, 5); // beyond 16 bits: not stored as command 7
    EXPECT_EQ(GetCommandImage(7), -1);
    SetCommandImage(40000, 70000); // image indexes are kept in 16 bits
    EXPECT_EQ(GetCommandImage(40000), 70000 & 0xFFFF);
}

TEST_F(ThemeTest, FullCommandTableIgnoresNewBindings) {
    for (UINT c = 1; c <= kCommandImageSlots; ++c) SetCommandImage(c, int(c));
    SetCommandImage(5000, 1);
    EXPECT_EQ(GetCommandImage(5000), -1);
    EXPECT_EQ(GetCommandImage(300), 300);
    SetCommandImage(300, 9); // a bound command still changes
    EXPECT_EQ(GetCommandImage(300), 9);
}

TEST_F(ThemeTest, ColourHelpers) {
    EXPECT_EQ(GetColorLuminance(0x825A3C), 86);
    EXPECT_EQ(AddToColor(0x825A3C, 100), COLORREF(0xE6BEA0));
    EXPECT_EQ(GetColorLuminance(AddToColor(0x825A3C, 100)), 186);
    const struct {
        COLORREF actual, expected;
    } cases[] = {
        {GetContrastTextColor(0x825A3C), 0xFFFFFF},
        {GetContrastTextColor(AddToColor(0x825A3C, 100)), 0x141414},
        {ShadeByLuminance(0xFFFFFF, 20), 0xEBEBEB},
        {ShadeByLuminance(0x000000, 20), 0x141414},
        {AddToColor(0xFF00FF80, 200), 0xC8FFFF}, // the high byte is dropped, channels clamp
        {AddToColor(0x102030, -0x25), 0x00000B},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

TEST_F(ThemeTest, LightTheme) {
    InitThemeColors();
    EXPECT_EQ(g_themeColors[1], 0x141414u);
    EXPECT_EQ(g_themeColors[26], COLORREF(0xE6BEA0));
    EXPECT_EQ(g_themeColors[27], 0x141414u);
    EXPECT_EQ(g_themeColors[35], 0x825A3Cu);
    EXPECT_EQ(g_themeColors[73], 0xFFFFFFu);
    EXPECT_EQ(g_themeColors[7], 0xFFFFFFu); // untouched entries keep their values
    EXPECT_EQ(g_themeColors[79], 0x323232u);
    EXPECT_EQ(g_themeSwitches[3], 1);
    EXPECT_EQ(g_themeSwitches[6], 1);
}

// Every reader of the look goes through one mapping of switch 6, whatever value start-up wrote.
TEST_F(ThemeTest, LookFromTheStyleSwitch) {
    const struct {
        int value;
        ThemeLook look;
    } cases[] = {{-1, ThemeLook::Classic},
                 {0, ThemeLook::Classic},
                 {1, ThemeLook::Metro},
                 {2, ThemeLook::MetroVariant},
                 {3, ThemeLook::Metro}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        g_themeSwitches[6] = c.value;
        EXPECT_EQ(GetThemeLook(), c.look);
        EXPECT_EQ(IsMetroLook(), c.look != ThemeLook::Classic);
    }
    SetThemeLook(ThemeLook::MetroVariant);
    EXPECT_EQ(g_themeSwitches[6], 2);
}

} // namespace
