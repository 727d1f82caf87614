// CZahlung: one payment of an invoice; lives only inside its invoice's CZahlungArray.
// Invariants:
// 1. Stored as date, note, method, amount and one flags byte (bit 0 = Markiert, the other
//    bits 0); Markiert is carried unchanged and never set by the program.
// 2. A reversal is a payment with a negative amount.
#pragma once

#include "core/date.h"
#include "store/vararchive.h"

class CWnd;

class CZahlung {
public:
    CZahlung() { Clear(); }
    ~CZahlung() = default;
    CZahlung(const CZahlung&) = default;
    CZahlung& operator=(const CZahlung&) = default;

    void Clear();
    void Serialize(CVarArchive& ar);
    void SetText(const char* text) { m_text = text; }
    CString GetText() const { return m_text; }

    // The payment dialog on this payment (mode 0 new, 1 reverse, 2 change); true when
    // confirmed, the four fields then taken back.
    bool Edit(const CString& companyLine, const CString& invoiceLine, CWnd* parent, int mode);

    CDate m_datum;
    int32_t m_zahlart = 0;
    int32_t m_betrag = 0;
    CString m_text;
    int m_markiert = 0;
};
