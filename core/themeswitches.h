// The fifteen style switches of the theme ("theme switch n"). They live here, below the
// user interface, because the text helpers' font scaling reads switch 10; ui/theme.h is
// the place that documents and fills them.
#pragma once

constexpr int kThemeSwitchCount = 15;
extern int g_themeSwitches[kThemeSwitchCount];
