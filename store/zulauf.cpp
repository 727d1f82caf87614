#include "store/zulauf.h"

#include "core/numbertext.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "store/firmencache.h"
#include "store/recordhelpers.h"
#include "store/vatrules.h"
#include "store/zulaufgruppen.h"

#include <cstdio>
#include <cstring>

void CZulauf::Clear() {
    CVarData::Clear();
    m_nummer.Empty();
    m_datum.Clear();
    m_text.Empty();
    m_firmaId = 0;
    for (int i = 0; i < 3; ++i) m_betrag[i] = m_mwstSatz[i] = 0;
    m_faellig.Clear();
    m_skontoBis.Clear();
    m_skonto = m_reserved1 = m_reserved2 = 0;
    m_gruppe = -1;
    m_reservedText.Empty();
    m_zahlungen.RemoveAll();
    m_mehrereSaetze = 0;
    m_reserved3 = 0;
    m_dokument.Empty();
    m_ursprungsname.Empty();
    m_quelldatei.Empty();
}

void CZulauf::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
    ar.SerializeString(m_nummer);
    ar.SerializeDate(m_datum);
    ar.SerializeString(m_text);
    ar.SerializeInt(m_firmaId);
    for (int i = 0; i < 3; ++i) {
        ar.SerializeInt(m_betrag[i]);
        ar.SerializeInt(m_mwstSatz[i]);
    }
    ar.SerializeDate(m_faellig);
    ar.SerializeDate(m_skontoBis);
    ar.SerializeInt(m_skonto);
    ar.SerializeInt(m_reserved1);
    ar.SerializeInt(m_reserved2);
    ar.SerializeInt(m_gruppe);
    ar.SerializeString(m_reservedText);
    m_zahlungen.Serialize(ar);
    int multi = m_mehrereSaetze ? 1 : 0, oldName = 0, nameStored = 1;
    ar.SerializeFlags(&multi, &oldName, &nameStored);
    ar.SerializeInt(m_reserved3);
    ar.SerializeString(m_dokument);
    ar.SerializeString(m_ursprungsname);
    if (ar.IsStoring()) return;
    m_mehrereSaetze = multi;
    if (!nameStored && oldName && m_id != 0 && m_dokument.IsEmpty())
        m_dokument = GetFileNamePart(GetDocFileName(m_id));
}

bool IsPlainDocumentName(const char* name) {
    if (!name || !*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

CString CZulauf::GetDocumentPath() const {
    if (!IsPlainDocumentName(m_dokument)) return CString();
    return GetPdfFolderPath(m_dokument);
}

int CZulauf::UsedSingleSlot() const {
    return m_betrag[2] != 0 ? 2 : m_betrag[1] != 0 ? 1 : -1;
}

int CZulauf::GetBrutto() const {
    if (m_mehrereSaetze)
        return m_betrag[0] + VatGrossFromNet(m_betrag[1], m_mwstSatz[1]) +
               VatGrossFromNet(m_betrag[2], m_mwstSatz[2]);
    int slot = UsedSingleSlot();
    return slot < 0 ? m_betrag[0] : m_betrag[slot];
}

int CZulauf::GetSkontoBetrag() const {
    return SkontoOfGross(GetBrutto(), m_skonto);
}

int CZulauf::GetBruttoOhneSkonto() const {
    return GetBrutto() - GetSkontoBetrag();
}

int CZulauf::GetMwstSumme() const {
    if (m_mehrereSaetze) return GetMwstOfSlot(1) + GetMwstOfSlot(2);
    int slot = UsedSingleSlot();
    return slot < 0 ? 0 : GetMwstOfSlot(slot);
}

int CZulauf::GetNetto(int slot) const {
    if (slot >= 0 && slot <= 2)
        return m_mehrereSaetze ? m_betrag[slot] : VatNetFromGross(m_betrag[slot], m_mwstSatz[slot]);
    if (m_mehrereSaetze) return m_betrag[0] + m_betrag[1] + m_betrag[2];
    int used = UsedSingleSlot();
    return used < 0 ? m_betrag[0] : VatNetFromGross(m_betrag[used], m_mwstSatz[used]);
}

int CZulauf::GetBruttoOfSlot(int slot) const {
    if (slot < 0 || slot > 2) return GetBrutto();
    return m_mehrereSaetze ? VatGrossFromNet(m_betrag[slot], m_mwstSatz[slot]) : m_betrag[slot];
}

int CZulauf::GetMwstOfSlot(int slot) const {
    if (slot < 0 || slot > 2) return GetMwstSumme();
    if (slot == 0) return 0;
    int a = m_betrag[slot], r = m_mwstSatz[slot];
    return m_mehrereSaetze ? VatGrossFromNet(a, r) - a : a - VatNetFromGross(a, r);
}

bool CZulauf::IsPaid() const {
    int paid = m_zahlungen.GetSum();
    return m_skonto <= 0 ? paid >= GetBrutto() : paid >= GetBruttoOhneSkonto();
}

bool CZulauf::IsPaidWithSkonto() const {
    return m_skonto > 0 && m_zahlungen.GetSum() == GetBruttoOhneSkonto();
}

namespace {
CString CompanyNumberText(int32_t firmaId) {
    char buffer[24];
    char* end = AppendDigits(buffer, CFirmenCache::GetNumber(uint32_t(firmaId)), 5);
    return CString(std::string_view(buffer, size_t(end - buffer)));
}

CString DateText(const CDate& date) {
    return date.IsSet() ? date.Format() : CString();
}
} // namespace

int CZulauf::GetListTexts(CStringArray& texts) const {
    return GetListTexts(texts, ~uint32_t(0));
}

bool CZulauf::GetListAmount(int index, int& cents) const {
    switch (index) {
    case 6:
    case 7:
    case 8:
        cents = GetNetto(index - 6);
        return true;
    case 9:
    case 10:
        cents = GetMwstOfSlot(index - 8);
        return true;
    case 11:
        cents = GetNetto(3);
        return true;
    case 12:
        cents = GetMwstSumme();
        return true;
    case 13:
        cents = GetBrutto();
        return true;
    case 17:
    case 18:
        if (m_skonto <= 0) return false;
        cents = index == 17 ? GetSkontoBetrag() : GetBrutto() - GetSkontoBetrag();
        return true;
    case 19:
        cents = m_zahlungen.GetSum();
        return cents != 0;
    case 20: {
        const int gross = GetBrutto(), paid = m_zahlungen.GetSum();
        const int open = gross - paid;
        const bool paidWithDiscount = paid > 0 && m_skonto > 0 && open == GetSkontoBetrag();
        cents = open;
        return open != 0 && !paidWithDiscount;
    }
    default:
        return false;
    }
}

int CZulauf::GetListTexts(CStringArray& texts, uint32_t wanted) const {
    // Lists call this for every row: reuse the caller's array instead of rebuilding it.
    if (texts.GetSize() != kListTextCount) {
        texts.RemoveAll();
        texts.SetSize(kListTextCount);
    } else {
        for (int i = 0; i < kListTextCount; ++i) texts[i].Empty();
    }
    auto want = [wanted](int i) { return (wanted >> i) & 1u; };
    const bool groupValid = m_gruppe >= 0 && m_gruppe < 400;
    if (want(0)) texts[0] = DateText(m_datum);
    if (want(1)) texts[1] = m_nummer;
    if (want(2)) texts[2] = CompanyNumberText(m_firmaId);
    if (want(3)) texts[3] = CFirmenCache::GetName(uint32_t(m_firmaId));
    if (want(4)) texts[4] = m_text;
    if (want(5) && groupValid) texts[5] = GetZulaufgruppen().GetName(m_gruppe);
    if (want(14)) texts[14] = DateText(m_faellig);
    if (m_skonto > 0) {
        if (want(15)) texts[15] = DateText(m_skontoBis);
        if (want(16)) texts[16] = FormatProzent(m_skonto);
    }
    int cents = 0;
    for (int i = 6; i < kListTextCount; ++i)
        if (want(i) && GetListAmount(i, cents)) texts[i] = FormatCentsWithCurrency(cents);
    return groupValid ? GetZulaufgruppen().GetSymbol(m_gruppe) : -1;
}

bool CZulauf::MatchesSearch(const char* term) const {
    CString lower(term ? term : "");
    lower.MakeLower();
    if (lower.IsEmpty()) return true;
    // Cheapest tests first; the amount is matched as written, not lower-cased.
    if (ContainsLowered(m_nummer.view(), lower.view())) return true;
    if (ContainsLowered(m_text.view(), lower.view())) return true;
    if (m_firmaId != 0 && ContainsLowered(CFirmenCache::GetName(uint32_t(m_firmaId)).view(), lower.view()))
        return true;
    return AmountTextCanContain(lower.view()) && FormatCentsWithCurrency(GetBrutto()).Find(lower) >= 0;
}
