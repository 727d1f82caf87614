/*
 * Maps a bank transaction between its stored bytes and typed getters. Serialize moves the fields
 * through a CRecordBuffer in stored form, and conversion happens only on access: dates are
 * unpacked in GetDatum, texts are cut in Bounded. The setters change only the member, so a new
 * value reaches the buffer with the next Serialize.
 */
#include "intake/banking/umsatz.h"

#include "intake/banking/umsatzbase.h"

#include <cstring>

namespace {
// Cuts at the first zero byte, or takes the whole array when there is none: a purpose text that
// fills all 170 bytes has no terminator, and reading it as a C string would run into the next
// field.
CString Bounded(const char* field, size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return CString(field, int(zero ? static_cast<const char*>(zero) - field : ptrdiff_t(size)));
}
} // namespace

CUmsatz::CUmsatz() {
    CUmsatz::Clear();
}

void CUmsatz::Clear() {
    CDataSet::Clear();
    m_datumPacked = m_betrag = m_kept9 = 0;
    std::memset(m_konto, 0, sizeof m_konto);
    std::memset(m_kept11, 0, sizeof m_kept11);
    std::memset(m_kept12, 0, sizeof m_kept12);
    std::memset(m_kept13, 0, sizeof m_kept13);
    std::memset(m_auftraggeber, 0, sizeof m_auftraggeber);
    std::memset(m_zweck, 0, sizeof m_zweck);
    std::memset(m_zusatz, 0, sizeof m_zusatz);
    m_kept17 = m_kept18 = 0;
    m_kept19 = -1;
    m_kept20 = 1;
    m_flags = m_kept22 = m_kept23 = 0;
    m_kept24 = -1;
    m_rechnungId = 0;
    std::memset(m_kept26, 0, sizeof m_kept26);
}

// Order and widths here are the file layout: the base's 53 bytes come first, and the fields after
// them bring the record to 512. Moving or resizing one shifts all that follow.
void CUmsatz::Serialize(CRecordBuffer& buffer) {
    CDataSet::Serialize(buffer);
    buffer.PackInt32(m_datumPacked);
    buffer.PackInt32(m_betrag);
    buffer.PackInt32(m_kept9);
    buffer.PackText(m_konto, sizeof m_konto);
    buffer.PackText(m_kept11, sizeof m_kept11);
    buffer.PackText(m_kept12, sizeof m_kept12);
    buffer.PackText(m_kept13, sizeof m_kept13);
    buffer.PackText(m_auftraggeber, sizeof m_auftraggeber);
    buffer.PackText(m_zweck, sizeof m_zweck);
    buffer.PackText(m_zusatz, sizeof m_zusatz);
    buffer.PackInt32(m_kept17);
    buffer.PackInt32(m_kept18);
    buffer.PackInt32(m_kept19);
    buffer.PackInt8(m_kept20);
    buffer.PackInt8(m_flags);
    buffer.PackInt8(m_kept22);
    buffer.PackInt32(m_kept23);
    buffer.PackInt32(m_kept24);
    buffer.PackInt32(m_rechnungId);
    buffer.PackText(m_kept26, sizeof m_kept26);
}

CBase* CUmsatz::GetBase() {
    return &GetUmsatzBase();
}

CDate CUmsatz::GetDatum() const {
    CDate date;
    date.FromPacked(DWORD(m_datumPacked));
    return date;
}

void CUmsatz::SetDatum(const CDate& date) {
    m_datumPacked = date.IsEmpty() ? 0 : int(date.ToPacked());
}

CString CUmsatz::GetName() const {
    return Bounded(m_auftraggeber, sizeof m_auftraggeber);
}
CString CUmsatz::GetZweck() const {
    return Bounded(m_zweck, sizeof m_zweck);
}
CString CUmsatz::GetZweckAlt() const {
    return Bounded(m_name, sizeof m_name);
}
CString CUmsatz::GetZusatz() const {
    return Bounded(m_zusatz, sizeof m_zusatz);
}
CString CUmsatz::GetKontoName() const {
    return Bounded(m_konto, sizeof m_konto);
}

// Touches only bit 4, so the byte's other bits survive: 0x03 becomes 0x13 when done and 0x03 again
// when undone.
void CUmsatz::SetErledigt(bool done) {
    m_flags = done ? (m_flags | 1 << kDoneBit) : (m_flags & ~(1 << kDoneBit));
    m_flags &= 0xFF;
}
