/*
 * Holds the built-in payment methods as one table and hands out the shared list. SetDefaults
 * copies the table into the list by position, and the static lookups read the same table by the
 * same index.
 */
#include "store/zahlarten.h"

#include "store/storetexts.h"

namespace {
struct DefaultMethod {
    int stringId;
    const char* name;
    int symbol;
};

// The row number is the method's index, so rows must not be reordered. "\xDC" stands in a literal
// of its own because the following "be" would otherwise be read as more hex digits.
const DefaultMethod kDefaults[CZahlarten::kDefaultCount] = {
    {1408, "Bar", 9},
    {1409,
     "\xDC"
     "berweisung",
     2},
    {1410, "Lastschrift", 33},
    {1411, "EC-Zahlung", 44},
    {1412, "Kreditkarte", 10},
    {1413, "Scheck", 11},
    {1414, "Gutschein", 21},
    {1415, "Nachnahme", 13},
    {1416, "Gutschrift", 43},
    {1417, "Skonto", 29},
    {1418, "PayPal", 49},
};
} // namespace

CZahlarten::CZahlarten() {
    m_fileName = "zahlarten.txt";
    m_titleId = 195; // "Zahlarten"
}

void CZahlarten::SetDefaults() {
    for (int i = 0; i < kDefaultCount; ++i)
        SetEntry(i, StoreText(kDefaults[i].stringId, kDefaults[i].name), kDefaults[i].symbol);
}

const char* CZahlarten::DefaultName(int index) {
    return index >= 0 && index < kDefaultCount ? kDefaults[index].name : "";
}

int CZahlarten::DefaultStringId(int index) {
    return index >= 0 && index < kDefaultCount ? kDefaults[index].stringId : 0;
}

CZahlarten& GetZahlarten() {
    static CZahlarten* methods = [] {
        static CZahlarten instance;
        instance.Load();
        return &instance;
    }();
    return *methods;
}
