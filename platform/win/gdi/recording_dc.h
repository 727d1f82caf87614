// The recording DC (recording_dc.cpp): what tests use to see the drawing calls a control makes.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <string>
#include <vector>

namespace gdi {

// A memory DC with a bitmap of its own (width x height, white) that logs every drawing call.
HDC CreateRecordingDC(int width, int height);
// The calls a recording DC has seen, one line each ("FillRect(0,0,10,10,0x0000FF)"), and a reset.
std::vector<std::string> RecordedCalls(HDC hdc);
void ClearRecordedCalls(HDC hdc);

} // namespace gdi
