/*
 * Resets and stores an incoming invoice, works out its amounts and produces its list texts.
 * m_mehrereSaetze decides how the three slots are read: as net amounts to add up, or as a single
 * gross amount located by UsedSingleSlot. Totals and paid checks are computed from the slots and
 * payments at each call, so no cached sum has to be kept up to date. GetListTexts formats what
 * GetListAmounts returns; that method repeats the rules of the single getters, so a change to one
 * must be made in the other.
 */
#include "store/zulauf.h"

#include "core/numbertext.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "store/firmencache.h"
#include "store/invoicesearch.h"
#include "store/recordhelpers.h"
#include "store/vatrules.h"
#include "store/zulaufgruppen.h"

#include <array>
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
    // -1 stands for no group, because 0 is itself a valid group index.
    m_gruppe = -1;
    m_reservedText.Empty();
    m_zahlungen.RemoveAll();
    m_mehrereSaetze = 0;
    m_reserved3 = 0;
    m_dokument.Empty();
    m_ursprungsname.Empty();
    m_quelldatei.Empty();
}

// One sequence serves both loading and storing, so moving or inserting a field makes existing
// records unreadable.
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
    // When storing, these starting values are what gets written: oldName 0 and nameStored 1.
    int multi = m_mehrereSaetze ? 1 : 0, oldName = 0, nameStored = 1;
    ar.SerializeFlags(&multi, &oldName, &nameStored);
    ar.SerializeInt(m_reserved3);
    ar.SerializeString(m_dokument);
    ar.SerializeString(m_ursprungsname);
    if (ar.IsStoring()) return;
    m_mehrereSaetze = multi;
    // Only the file part of the path is kept, since GetDocumentPath rejects a name with
    // separators.
    if (!nameStored && oldName && m_id != 0 && m_dokument.IsEmpty())
        m_dokument = GetFileNamePart(GetDocFileName(m_id));
}

// Refusing ':' also rules out drive-relative names such as "C:a.pdf". Null and the empty name
// count as not plain.
bool IsPlainDocumentName(const char* name) {
    if (!name || !*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

CString CZulauf::GetDocumentPath() const {
    if (!IsPlainDocumentName(m_dokument)) return CString();
    return GetPdfFolderPath(m_dokument);
}

// Testing for non-zero rather than positive lets negative credit amounts count. On -1 the callers
// fall back to slot 0, whose amount carries no VAT.
int CZulauf::UsedSingleSlot() const {
    return m_betrag[2] != 0 ? 2 : m_betrag[1] != 0 ? 1 : -1;
}

// In multi-rate mode slot 0 is added as it stands, without VAT. In single-rate mode amounts of {0,
// 11900, 0} give 11900.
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

// A slot outside 0..2 asks for the total. If only slot 0 is used in single-rate mode, that total
// is its amount unchanged, whatever rate the slot holds.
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

// VAT is the difference between gross and net, not a rounding of its own, so net plus VAT meets
// the gross to the cent: 11900 gross with 10000 net gives 1900.
int CZulauf::GetMwstOfSlot(int slot) const {
    if (slot < 0 || slot > 2) return GetMwstSumme();
    if (slot == 0) return 0;
    int a = m_betrag[slot], r = m_mwstSatz[slot];
    return m_mehrereSaetze ? VatGrossFromNet(a, r) - a : a - VatNetFromGross(a, r);
}

// With a discount agreed, the reduced amount is enough: for 10000 gross and a discount of 200,
// payments of 9800 count as paid. The discount's end date plays no part. A credit note with a
// negative gross is paid without any payment.
bool CZulauf::IsPaid() const {
    int paid = m_zahlungen.GetSum();
    return m_skonto <= 0 ? paid >= GetBrutto() : paid >= GetBruttoOhneSkonto();
}

// Equality is intended here: in the same example 9800 qualifies, but 10000 was paid without using
// the discount.
bool CZulauf::IsPaidWithSkonto() const {
    return m_skonto > 0 && m_zahlungen.GetSum() == GetBruttoOhneSkonto();
}

int CZulauf::GetListTexts(CStringArray& texts) const {
    return GetListTexts(texts, ~uint32_t(0));
}

bool CZulauf::GetListAmount(int index, int& cents) const {
    if (index < 0 || index >= kListTextCount) return false;
    int all[kListTextCount];
    // Only entries whose returned bit is set may be read, since others can be uninitialized. On
    // false the caller's cents keeps its value.
    if (!((GetListAmounts(1u << index, all) >> index) & 1u)) return false;
    cents = all[index];
    return true;
}

// Bit i of the result says that column i shows cents[i]. Columns outside 6 to 13 and 17 to 20 hold
// no amounts, so their bits are never returned even when wanted.
uint32_t CZulauf::GetListAmounts(uint32_t wanted, int (&cents)[kListTextCount]) const {
    // The amount columns' rules, every rate computed once: GetNetto, GetMwstOfSlot,
    // GetMwstSumme and GetBrutto share their slot amounts.
    int net[3], vat[3] = {}, netTotal, vatTotal, gross;
    if (m_mehrereSaetze) {
        int slotGross[3];
        for (int s = 0; s < 3; ++s) net[s] = m_betrag[s];
        for (int s = 1; s < 3; ++s) {
            slotGross[s] = VatGrossFromNet(m_betrag[s], m_mwstSatz[s]);
            vat[s] = slotGross[s] - m_betrag[s];
        }
        netTotal = m_betrag[0] + m_betrag[1] + m_betrag[2];
        vatTotal = vat[1] + vat[2];
        gross = m_betrag[0] + slotGross[1] + slotGross[2];
    } else {
        for (int s = 0; s < 3; ++s) net[s] = VatNetFromGross(m_betrag[s], m_mwstSatz[s]);
        for (int s = 1; s < 3; ++s) vat[s] = m_betrag[s] - net[s];
        const int used = UsedSingleSlot();
        netTotal = used < 0 ? m_betrag[0] : net[used];
        vatTotal = used < 0 ? 0 : vat[used];
        gross = used < 0 ? m_betrag[0] : m_betrag[used];
    }
    uint32_t shown = wanted & (0x7Fu << 6); // columns 6 to 12 always show their amount
    cents[6] = net[0], cents[7] = net[1], cents[8] = net[2];
    cents[9] = vat[1], cents[10] = vat[2];
    cents[11] = netTotal, cents[12] = vatTotal;
    cents[13] = gross;
    shown |= wanted & (1u << 13);
    const int discount = m_skonto > 0 ? SkontoOfGross(gross, m_skonto) : 0;
    if (m_skonto > 0) {
        cents[17] = discount, cents[18] = gross - discount;
        shown |= wanted & (3u << 17);
    }
    // The payments are summed only when the paid or the open column is asked for.
    if (wanted & (3u << 19)) {
        const int paid = m_zahlungen.GetSum(), open = OpenAmount(gross, paid);
        cents[19] = paid, cents[20] = open;
        if (paid != 0) shown |= wanted & (1u << 19);
        // A rest equal to the discount counts as settled once something was paid: 10000 gross, 200
        // discount and 9800 paid leave 200 open, and the cell stays empty.
        if (open != 0 && !(paid > 0 && m_skonto > 0 && open == discount)) shown |= wanted & (1u << 20);
    }
    return shown;
}

int CZulauf::GetListTexts(CStringArray& texts, uint32_t wanted) const {
    // Lists call this for every row: every text is written into the caller's strings, whose
    // buffers stay, and each one is emptied first (a text not asked for stays empty).
    if (texts.GetSize() != kListTextCount) {
        texts.RemoveAll();
        texts.SetSize(kListTextCount);
    }
    CString* const t = texts.GetData();
    for (int i = 0; i < kListTextCount; ++i) t[i].Empty();
    auto want = [wanted](int i) { return (wanted >> i) & 1u; };
    const bool groupValid = m_gruppe >= 0 && m_gruppe < 400;
    if (want(0)) m_datum.FormatTo(t[0]);
    if (want(1)) t[1] = m_nummer;
    if (want(2)) {
        char digits[24];
        const char* end = AppendDigits(digits, CFirmenCache::GetNumber(uint32_t(m_firmaId)), 5);
        t[2].Append(digits, int(end - digits));
    }
    if (want(3)) t[3] = CFirmenCache::GetName(uint32_t(m_firmaId));
    if (want(4)) t[4] = m_text;
    if (want(5) && groupValid) t[5] = GetZulaufgruppen().GetName(m_gruppe);
    if (want(14)) m_faellig.FormatTo(t[14]);
    if (m_skonto > 0) {
        if (want(15)) m_skontoBis.FormatTo(t[15]);
        if (want(16)) FormatProzentTo(t[16], m_skonto);
    }

    int cents[kListTextCount];
    const uint32_t shown = GetListAmounts(wanted, cents);
    // Amounts that usually equal an earlier one are copied instead of formatted again: the
    // zeros of unused slots, and the columns below with the earlier columns they often equal.
    auto partners = [](int i) -> std::array<int, 3> {
        switch (i) {
        case 11: // the net total: a single rate's net
            return {8, 7, 6};
        case 12: // the VAT total: a single rate's VAT
            return {10, 9, -1};
        case 18: // the gross less a discount of 0
            return {13, -1, -1};
        case 20: // the open amount: nothing or the discount paid
            return {13, 18, -1};
        default:
            return {-1, -1, -1};
        }
    };
    int zero = -1;
    // Clearing the lowest set bit each round visits columns in ascending order. Each partner has a
    // lower index than its column, so its text is ready before it is copied. The loop condition
    // also keeps __builtin_ctz from getting 0, for which it is undefined.
    for (uint32_t rest = shown; rest != 0; rest &= rest - 1) {
        const int i = __builtin_ctz(rest);
        int same = cents[i] == 0 ? zero : -1;
        // A partner must be shown as well as equal, because the text of a column not shown is
        // empty. With a single rate in slot 2 and a net of 10000, column 11 copies the text of
        // column 8.
        for (const int partner : partners(i))
            if (same < 0 && partner >= 0 && ((shown >> partner) & 1u) && cents[partner] == cents[i])
                same = partner;
        if (same >= 0) {
            t[i] = t[same];
        } else {
            FormatCentsWithCurrencyTo(t[i], cents[i]);
            if (cents[i] == 0) zero = i;
        }
    }
    // The symbol is returned even when the group name in column 5 was not asked for.
    return groupValid ? GetZulaufgruppen().GetSymbol(m_gruppe) : -1;
}

bool CZulauf::MatchesSearch(const char* term) const {
    return CInvoiceSearch(term).Matches(*this);
}
