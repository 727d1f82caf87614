/*
 * Gives an account record its defaults, carries it through the archive and names its store.
 * Serialize lists the fields in file order for reading and writing alike, so moving a line would
 * misread existing records. Fields the program has no use for are carried along too, so that a
 * save loses nothing.
 */
#include "intake/banking/bankingkonto.h"

#include "intake/banking/bankingbase.h"

void CBankingKonto::Clear() {
    CVarData::Clear();
    m_kept1 = 0;
    m_kept2 = -1;
    m_name.Empty();
    m_datePacked = 0;
    m_timePacked = 0;
    m_strings6.RemoveAll();
    m_strings7.RemoveAll();
    m_words8.RemoveAll();
    m_kept9 = 0;
    m_text10.Empty();
    m_flags11 = 0;
    m_strings12.RemoveAll();
    m_import[0].Empty();
    m_import[1].Empty();
    m_import[2] = "\t";
    for (int32_t& n : m_importNumbers) n = 0;
    // Emptied before the loop, as a second Clear on the same object would otherwise leave 28
    // columns instead of 14.
    m_columns.RemoveAll();
    for (int i = 0; i < kColumns; ++i) m_columns.Add(DWORD(-1));
    for (int32_t& n : m_importNumbers2) n = 0;
    m_sollMarker = "S";
    m_habenMarker = "H";
    m_importText.Empty();
    m_text14.Empty();
    m_scrambled[0].Empty();
    m_scrambled[1].Empty();
    m_rest.RemoveAll();
}

void CBankingKonto::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
    ar.SerializeInt(m_kept1);
    ar.SerializeInt(m_kept2);
    ar.SerializeString(m_name);
    ar.SerializeInt(m_datePacked);
    ar.SerializeHalf(m_timePacked);
    ar.SerializeStringArray(m_strings6);
    ar.SerializeStringArray(m_strings7);
    ar.SerializeDWordArray(m_words8);
    ar.SerializeInt(m_kept9);
    ar.SerializeString(m_text10);
    ar.SerializeByte(m_flags11);
    ar.SerializeStringArray(m_strings12);
    for (CString& text : m_import) ar.SerializeString(text);
    for (int32_t& n : m_importNumbers) ar.SerializeInt(n);
    ar.SerializeDWordArray(m_columns);
    for (int32_t& n : m_importNumbers2) ar.SerializeInt(n);
    ar.SerializeString(m_sollMarker);
    ar.SerializeString(m_habenMarker);
    ar.SerializeString(m_importText);
    ar.SerializeString(m_text14);
    ar.SerializeString(m_scrambled[0]);
    ar.SerializeString(m_scrambled[1]);
    // Must stay last: it takes the bytes that remain after the known fields, so a field serialized
    // after it would find none on reading.
    ar.SerializeRest(m_rest);
}

CVarBase* CBankingKonto::GetStore() {
    return &GetBankingBase();
}

CVarBase* CBankingKonto3::GetStore() {
    return &GetBankingBase3();
}
