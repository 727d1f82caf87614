// CUmsatz: one transaction of the banking product's variant 1, a 512-byte record of the
// scrambled record file "umsatz.dat". Layout (little-endian; texts are zero-padded character
// arrays copied whole):
//   0 the record base (Belegt, Nummer, Extern, Name = second purpose text, Typ, Symbol: 53 bytes)
//  53 booking date (packed day | month << 8 | year << 16)   57 amount in cents (negative: debit)
//  61 int32        65 account number char[11]   76 char[9]   85 char[11]   96 char[9]
// 105 counterparty char[55]   160 purpose char[170]   330 note char[80]
// 410 int32  414 int32  418 int32  422 byte  423 flags byte (bit 4 = done)  424 byte
// 425 int32  429 int32  433 invoice id (0 = none)   437 char[75]
// Invariants:
// 1. Every byte of a record read is written back unchanged unless the program changed its
//    field: dates, flags and kept fields are held in their stored form, never normalised.
// 2. A record of the banking product is taken as it is: it is never repaired (neither in memory
//    nor on disk), and every text read from it is bounded by its array.
// 3. The record's slot in the file is the transaction's id.
#pragma once

#include "core/date.h"
#include "store/dataset.h"

#include <cstdint>

class CUmsatz : public CDataSet {
public:
    static constexpr int kSize = 512;
    static constexpr int kDoneBit = 4;

    CUmsatz();
    void Clear() override;
    void Serialize(CRecordBuffer& buffer) override;
    BOOL IsValid() override { return TRUE; }
    BOOL Repair() override { return TRUE; }
    BOOL UseNumberIndex() override { return FALSE; }
    CBase* GetBase() override;

    CDate GetDatum() const;
    void SetDatum(const CDate& date);
    int GetBetrag() const { return m_betrag; }
    CString GetName() const;
    CString GetZweck() const;
    CString GetZweckAlt() const;
    CString GetZusatz() const;
    CString GetKontoName() const;
    bool IsErledigt() const { return (m_flags >> kDoneBit) & 1; }
    void SetErledigt(bool done);

    int m_datumPacked = 0;
    int m_betrag = 0;
    int m_kept9 = 0;
    char m_konto[11] = {};
    char m_kept11[9] = {};
    char m_kept12[11] = {};
    char m_kept13[9] = {};
    char m_auftraggeber[55] = {};
    char m_zweck[170] = {};
    char m_zusatz[80] = {};
    int m_kept17 = 0;
    int m_kept18 = 0;
    int m_kept19 = -1;
    int m_kept20 = 1;
    int m_flags = 0;
    int m_kept22 = 0;
    int m_kept23 = 0;
    int m_kept24 = -1;
    int m_rechnungId = 0;
    char m_kept26[75] = {};
};
