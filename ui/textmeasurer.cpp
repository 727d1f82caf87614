/*
 * Measures single-line texts on one screen context held from constructor to destructor. A measure
 * finds or creates the font, selects it if it differs from the last one, and scales the pixel
 * extent to tenths of a millimetre. Without a context the width table answers instead.
 */
#include "ui/textmeasurer.h"

#include "ui/measuretext.h"

#include "platform/win/gdi/gdi.h"
#include "platform/win/winuser.h"

#include <cstring>

CTextMeasurer::CTextMeasurer(bool tableOnly) {
    if (!tableOnly) m_screen = ::GetDC(nullptr);
}

CTextMeasurer::~CTextMeasurer() {
    if (!m_screen) return;
    // The cached fonts are destroyed after this body, so the original font goes back first; a font
    // should not be deleted while a context still has it selected.
    if (m_oldFont) SelectObject(m_screen, m_oldFont);
    ::ReleaseDC(nullptr, m_screen);
}

CXFont* CTextMeasurer::FontFor(const char* face, int size, int bold) {
    auto key = std::make_tuple(std::string(face ? face : ""), size, bold ? 1 : 0);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end()) return found->second.get();
    auto font = std::make_unique<CXFont>();
    if (bold)
        font->CreateLangBoldPointFont(size * 10, face);
    else
        font->CreateLangPointFont(size * 10, face);
    return m_fonts.emplace(key, std::move(font)).first->second.get();
}

CSize CTextMeasurer::Measure(const char* face, int size, int bold, const char* text) {
    CSize out;
    if (!m_screen) return MeasureTextTableMm(out, size, text);
    CXFont* font = FontFor(face, size, bold);
    if (font != m_selected) {
        HGDIOBJ old = SelectObject(m_screen, static_cast<HFONT>(*font));
        // Kept from the first selection only, so it is the context's own font and not one from the
        // cache.
        if (!m_oldFont) m_oldFont = old;
        m_selected = font;
        GetTextMetrics(m_screen, &m_metrics);
    }
    SIZE extent{0, 0};
    int length = text ? int(std::strlen(text)) : 0;
    if (length) GetTextExtentPoint32(m_screen, text, length, &extent);
    double fx = 0, fy = 0;
    ScreenMmPerPixel(m_screen, &fx, &fy);
    out.cx = int(extent.cx * fx * 1.03);
    out.cy = int((m_metrics.tmExternalLeading + m_metrics.tmHeight) * fy);
    return out;
}
