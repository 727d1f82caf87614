/*
 * Resets a transaction record, moves it to and from its stored bytes and names the store it
 * belongs to. Serialize handles both directions through one archive, so its call order is the file
 * layout. Date and time stay packed in the members; GetDatum and SetDatum convert the date on
 * request.
 */
#include "intake/banking/bankingitem.h"

#include "intake/banking/bankingbase.h"

void CBankingItem::Clear() {
    CVarData::Clear();
    m_kept1 = m_kontoId = 0;
    m_datePacked = 0;
    m_timePacked = 0;
    m_betrag = m_kept6 = m_kept8 = 0;
    for (CString* text :
         {&m_text7, &m_zweck, &m_name, &m_text11, &m_text12, &m_zweckAlt, &m_zusatz, &m_text18})
        text->Empty();
    for (int& flag : m_flags) flag = 0;
    m_rechnungId = m_kept17 = m_kept19 = 0;
    for (CString& text : m_extended) text.Empty();
    m_extendedNumbers[0] = m_extendedNumbers[1] = 0;
    m_rest.RemoveAll();
}

void CBankingItem::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
    ar.SerializeInt(m_kept1);
    ar.SerializeInt(m_kontoId);
    ar.SerializeInt(m_datePacked);
    ar.SerializeHalf(m_timePacked);
    ar.SerializeInt(m_betrag);
    ar.SerializeInt(m_kept6);
    ar.SerializeString(m_text7);
    ar.SerializeInt(m_kept8);
    ar.SerializeString(m_zweck);
    ar.SerializeString(m_name);
    ar.SerializeString(m_text11);
    ar.SerializeString(m_text12);
    ar.SerializeString(m_zweckAlt);
    ar.SerializeString(m_zusatz);
    ar.SerializeFlags16(m_flags);
    ar.SerializeInt(m_rechnungId);
    ar.SerializeInt(m_kept17);
    ar.SerializeString(m_text18);
    ar.SerializeInt(m_kept19);
    // The flags must have passed through the archive before this test, since on reading it is the
    // record just read that decides whether the block follows.
    if (HasExtendedBlock()) {
        for (CString& text : m_extended) ar.SerializeString(text);
        for (int32_t& n : m_extendedNumbers) ar.SerializeInt(n);
    } else if (!ar.IsStoring()) {
        // An object reused for the next record would otherwise keep the extended texts and numbers
        // of the one before.
        for (CString& text : m_extended) text.Empty();
        m_extendedNumbers[0] = m_extendedNumbers[1] = 0;
    }
    ar.SerializeRest(m_rest);
}

CVarBase* CBankingItem::GetStore() {
    return &GetBankingBase();
}

CVarBase* CBankingItem3::GetStore() {
    return &GetBankingBase3();
}

CDate CBankingItem::GetDatum() const {
    CDate date;
    date.FromPacked(m_datePacked);
    return date;
}

void CBankingItem::SetDatum(const CDate& date) {
    m_datePacked = date.ToPacked();
}
