// CBankingKonto: an account of the banking product (record type 101 of its block record files);
// CBankingKonto3 is the same record in the variant-3 file. This program reads only the name
// and the object id. Invariants:
// 1. Every field is held in its stored form (dates, times and flag bytes as stored, the two
//    scrambled strings as their stored text, bytes after the last known field as they were),
//    so a record written back is byte for byte the record that was read.
// 2. A cleared record holds the banking product's defaults: -1 in the second number, a tab as
//    the third import text, fourteen column indexes of -1, "S" and "H" as debit and credit
//    markers.
#pragma once

#include "store/vardata.h"

class CBankingKonto : public CVarData {
public:
    static constexpr int kType = 101;
    static constexpr int kColumns = 14;

    CBankingKonto() : CVarData(kType) { CBankingKonto::Clear(); }
    void Clear() override;
    void Serialize(CVarArchive& ar) override;
    CVarBase* GetStore() override;

    CString GetName() const { return m_name; }

    int32_t m_kept1 = 0;
    int32_t m_kept2 = -1;
    CString m_name;
    uint32_t m_datePacked = 0;
    uint16_t m_timePacked = 0;
    CStringArray m_strings6;
    CStringArray m_strings7;
    CDWordArray m_words8;
    int32_t m_kept9 = 0;
    CString m_text10;
    uint8_t m_flags11 = 0;
    CStringArray m_strings12;
    // The import settings block.
    CString m_import[3];
    int32_t m_importNumbers[3] = {};
    CDWordArray m_columns;
    int32_t m_importNumbers2[3] = {};
    CString m_sollMarker;
    CString m_habenMarker;
    CString m_importText;
    CString m_text14;
    // Kept in their stored (scrambled) form; never decoded.
    CString m_scrambled[2];
    CByteArray m_rest;
};

class CBankingKonto3 : public CBankingKonto {
public:
    CVarBase* GetStore() override;
};
