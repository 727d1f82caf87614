// The horizontal scroll step of the charts: line and page steps move by one unit, the thumb
// position and tracking take the thumb's position, other codes stay; the result lies within
// 0 .. maximum.
#pragma once

#include "platform/win/types.h"

int ChartScrollStep(UINT code, UINT thumb, int position, int maximum);
