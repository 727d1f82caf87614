// The recording DC: a memory DC whose drawing calls are also written down as readable lines,
// so tests check what was drawn (and in which order) instead of pixels. Every GDI call that
// draws or changes the DC's state notes itself through Record; on other DCs Record does
// nothing.
#include "platform/win/gdi/recording_dc.h"

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"

#include <QImage>
#include <cstdarg>
#include <cstdio>

namespace gdi {

HDC CreateRecordingDC(int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(nullptr, width, height);
    if (BitmapImage(bmp)) BitmapImage(bmp)->fill(Qt::white);
    SelectObject(dc, bmp);
    DeleteObject(bmp); // freed with the DC
    dc->recorder = std::make_unique<Recorder>();
    return dc;
}

std::vector<std::string> RecordedCalls(HDC hdc) {
    HDC__* dc = CheckDC(hdc);
    return dc && dc->recorder ? dc->recorder->lines : std::vector<std::string>{};
}

void ClearRecordedCalls(HDC hdc) {
    HDC__* dc = CheckDC(hdc);
    if (dc && dc->recorder) dc->recorder->lines.clear();
}

void Record(HDC__* dc, const char* fmt, ...) {
    if (!dc->recorder) return;
    char buf[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    dc->recorder->Add(buf);
}

} // namespace gdi
