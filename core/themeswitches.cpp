#include "core/themeswitches.h"

// Values at load; the start-up routine overwrites some of them once.
int g_themeSwitches[kThemeSwitchCount] = {1, 0, 108, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0};
