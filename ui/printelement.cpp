#include "ui/printelement.h"

CPrintElement::CPrintElement() {
    Reset();
}

void CPrintElement::Reset() {
    m_kind = kPrintNone;
    m_rect = RECT{0, 0, 0, 0};
    m_radial2 = POINT{0, 0};
    m_radial1 = POINT{0, 0};
    m_color = 0;
    m_text.Empty();
    m_fontFace = "Arial";
    m_fontSize = 10;
    m_bold = 0;
    m_decoration = 0;
    m_escapement = 0;
    m_format = 0;
    m_imageId = 0;
    m_penWidth = 1;
    m_penStyle = 0;
    m_rop = kPrintSrcCopy;
    m_pdfPath.Empty();
    m_pdfPage = 0;
    m_webAddress.Empty();
    m_filter = kPrintAllOutputs;
    m_ints.clear();
}
