// CBankingItem: one transaction of the banking product's variants 2 and 3 (record type 102 of
// its block record files); CBankingItem3 is the same record in the variant-3 file. Payload:
// int32, account id, booking date (packed), booking time (packed, 2 bytes), amount in cents
// (negative: debit), int32, string, int32, purpose, counterparty, string, string, second
// purpose, note, 16 flags in 2 bytes (3 = done, 8 = extended block present), invoice id,
// int32, string, int32, and only with flag 8 the extended block: four strings, two int32.
// Invariants:
// 1. Every field is held in its stored form (date, time and flag word as stored, bytes after
//    the last known field as they were), so a record written back is byte for byte the record
//    that was read, apart from the fields the program changed.
// 2. Without flag 8 the extended block is neither read nor written: it reads as four empty
//    texts and two zeros.
#pragma once

#include "core/date.h"
#include "store/vardata.h"

class CBankingItem : public CVarData {
public:
    static constexpr int kType = 102;
    static constexpr int kDoneFlag = 3;
    static constexpr int kExtendedFlag = 8;

    CBankingItem() : CVarData(kType) { CBankingItem::Clear(); }
    void Clear() override;
    void Serialize(CVarArchive& ar) override;
    CVarBase* GetStore() override;

    CDate GetDatum() const;
    void SetDatum(const CDate& date);
    int GetBetrag() const { return m_betrag; }
    CString GetName() const { return m_name; }
    CString GetZweck() const { return m_zweck; }
    CString GetZweckAlt() const { return m_zweckAlt; }
    CString GetZusatz() const { return m_zusatz; }
    bool IsErledigt() const { return m_flags[kDoneFlag] != 0; }
    void SetErledigt(bool done) { m_flags[kDoneFlag] = done ? 1 : 0; }
    bool HasExtendedBlock() const { return m_flags[kExtendedFlag] != 0; }

    int32_t m_kept1 = 0;
    int32_t m_kontoId = 0;
    uint32_t m_datePacked = 0;
    uint16_t m_timePacked = 0;
    int32_t m_betrag = 0;
    int32_t m_kept6 = 0;
    CString m_text7;
    int32_t m_kept8 = 0;
    CString m_zweck;
    CString m_name;
    CString m_text11;
    CString m_text12;
    CString m_zweckAlt;
    CString m_zusatz;
    int m_flags[16] = {};
    int32_t m_rechnungId = 0;
    int32_t m_kept17 = 0;
    CString m_text18;
    int32_t m_kept19 = 0;
    CString m_extended[4];
    int32_t m_extendedNumbers[2] = {};
    CByteArray m_rest;
};

class CBankingItem3 : public CBankingItem {
public:
    CVarBase* GetStore() override;
};
