/*
 * Sets up the shared list of invoice groups with its file, title and single default entry.
 */
#include "store/zulaufgruppen.h"

#include "store/storetexts.h"

CZulaufgruppen::CZulaufgruppen() {
    m_fileName = "regruppen.txt";
    m_titleId = 143; // "Rechnungsgruppen"
}

void CZulaufgruppen::SetDefaults() {
    SetEntry(0, StoreText(142, "Standardgruppe"), 7);
}

bool CZulaufgruppen::EditEntry(int index, bool newEntry, CWnd* parent) {
    return RunEntryDialog(index, newEntry, parent, true);
}

CZulaufgruppen& GetZulaufgruppen() {
    // Loading inside the initializer means it runs once, before any caller gets the list.
    static CZulaufgruppen* groups = [] {
        static CZulaufgruppen instance;
        instance.Load();
        return &instance;
    }();
    return *groups;
}
