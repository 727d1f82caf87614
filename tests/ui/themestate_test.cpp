// The look set by one test does not reach the next one in the same process: the two tests run
// in this order, the first sets a colour, the look and a command image, the second finds the
// values the process started with.
#include "ui/theme.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kStartColour = GetThemeColor(ThemeColor::ButtonHoverFill);
const ThemeLook kStartLook = GetThemeLook();

TEST(ThemeState, ATestThatSetsTheLook) {
    SetThemeColor(ThemeColor::ButtonHoverFill, 0x1E140A);
    SetThemeLook(kStartLook == ThemeLook::Classic ? ThemeLook::MetroVariant : ThemeLook::Classic);
    SetCommandImage(61999, 7);
    EXPECT_EQ(GetCommandImage(61999), 7);
}

TEST(ThemeState, TheNextTestFindsTheLookTheProcessStartedWith) {
    EXPECT_EQ(GetThemeColor(ThemeColor::ButtonHoverFill), kStartColour);
    EXPECT_EQ(GetThemeLook(), kStartLook);
    EXPECT_EQ(GetCommandImage(61999), -1);
}

} // namespace
