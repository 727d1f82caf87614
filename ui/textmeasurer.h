// CTextMeasurer: measures one-line texts in tenths of a millimetre, for code that measures
// many texts in a row (a list laid out for printing). Invariants:
// 1. Every measure equals what MeasureTextMm gives for the same arguments: on the screen the
//    extent x 254 / dpi x 1.03 and (height + external leading) x 254 / dpi, without a screen
//    (or in table mode) the bold sans width table whatever the face.
// 2. The screen context and each font (face, size, weight) are taken once and kept until the
//    measurer ends, so a long run of measures creates no font twice.
#pragma once

#include "ui/xfont.h"

#include "platform/mfc/afx.h"
#include "platform/mfc/csize.h"
#include "platform/win/types.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

class CTextMeasurer {
public:
    // With `tableOnly` the measurer never touches the screen: the same results on every
    // machine (the measure of a program without a screen).
    explicit CTextMeasurer(bool tableOnly = false);
    ~CTextMeasurer();
    CTextMeasurer(const CTextMeasurer&) = delete;
    CTextMeasurer& operator=(const CTextMeasurer&) = delete;

    CSize Measure(const char* face, int size, int bold, const char* text);

private:
    CXFont* FontFor(const char* face, int size, int bold);

    HDC m_screen = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    CXFont* m_selected = nullptr;
    TEXTMETRIC m_metrics{};
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<CXFont>> m_fonts;
};
