/*
 * Resets one payment and moves it through the archive; the call order is the stored layout.
 */
#include "store/zahlung.h"

void CZahlung::Clear() {
    m_datum.Clear();
    m_zahlart = 0;
    m_betrag = 0;
    m_text.Empty();
    m_markiert = 0;
}

void CZahlung::Serialize(CVarArchive& ar) {
    ar.SerializeDate(m_datum);
    ar.SerializeString(m_text);
    ar.SerializeInt(m_zahlart);
    ar.SerializeInt(m_betrag);
    // The archive works on a 0/1 copy, so storing never alters the member.
    int markiert = m_markiert ? 1 : 0;
    ar.SerializeFlags(&markiert);
    if (!ar.IsStoring()) m_markiert = markiert;
}
