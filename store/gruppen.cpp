/*
 * Holds a fixed table of entries that is read from and written to a semicolon-separated text file
 * and edited through the registered dialogs. Load resets the table, parses it line by line and
 * then repairs the default index; Save writes the named entries back. The flag m_loadFailed links
 * the two, so a list that could not be read is not written over its file. The dialog methods
 * change only memory, and the caller has to call Save.
 */
#include "store/gruppen.h"

#include "core/fileerrorbox.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "platform/sys/wholefilewrite.h"
#include "platform/win/crlf.h"
#include "store/invoicedialogs.h"
#include "store/storetexts.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

CGruppen::CGruppen() {
    Reset();
}

void CGruppen::Reset() {
    for (int i = 0; i < kMax; ++i) {
        m_names[i].Empty();
        m_symbols[i] = -1;
        m_accounts[i][0] = m_accounts[i][1] = m_accounts[i][2] = 0;
    }
    m_default = 0;
}

CString CGruppen::GetName(int index) const {
    return InRange(index) ? m_names[index] : CString();
}

uint32_t CGruppen::GetAccount(int index, int slot) const {
    return InRange(index) && slot >= 0 && slot < 3 ? m_accounts[index][slot] : 0;
}

int CGruppen::FindFreeIndex() const {
    for (int i = 0; i < kMax; ++i)
        if (m_names[i].IsEmpty()) return i;
    return -1;
}

uint32_t CGruppen::AccountFromValue(unsigned long long value) {
    return value <= UINT32_MAX ? uint32_t(value) : 0;
}

uint32_t CGruppen::AccountFromText(const char* text) {
    // Digits only (leading blanks allowed): a sign or a number past the range reads as 0.
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t') ++p;
    // strtoull would accept "-1" and wrap it to a huge value, so the first character must be a
    // digit. "4294967295" is kept, "4294967296" gives 0, and "12ab" gives 12.
    if (*p < '0' || *p > '9') return 0;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(p, &end, 10);
    return errno == ERANGE ? 0 : AccountFromValue(value);
}

void CGruppen::SetEntry(int index, const char* name, int symbol, uint32_t a0, uint32_t a1, uint32_t a2) {
    if (!InRange(index)) return;
    CString clean(name ? name : "");
    // The semicolon separates fields in the file; one inside a name would shift the accounts by a
    // field on the next load.
    clean.Remove(';');
    m_names[index] = clean;
    m_symbols[index] = symbol;
    m_accounts[index][0] = a0, m_accounts[index][1] = a1, m_accounts[index][2] = a2;
}

void CGruppen::ReadLine(CString line, int& firstIndex) {
    line.Trim(" ");
    if (line.Find("default=") == 0) {
        m_default = std::atoi(line.Mid(8));
        return;
    }
    CStringArray fields;
    int pos = 0;
    for (;;) {
        int next = line.Find(';', pos);
        fields.Add(next < 0 ? line.Mid(pos) : line.Mid(pos, next - pos));
        if (next < 0) break;
        pos = next + 1;
    }
    // The loop adds at least one field, so fields[0] exists. "3;12;Miete;4400;0;0" sets entry 3 to
    // symbol 12, name "Miete" and accounts 4400, 0, 0.
    int index = std::atoi(fields[0]);
    if (!InRange(index)) return;
    // Noted before the field count is checked, so a short line with a valid index counts as the
    // first one too.
    if (firstIndex < 0) firstIndex = index;
    if (fields.GetSize() < 6) return;
    m_symbols[index] = std::atoi(fields[1]);
    m_names[index] = fields[2];
    for (int a = 0; a < 3; ++a) m_accounts[index][a] = AccountFromText(fields[3 + a]);
}

bool CGruppen::Load() {
    Reset();
    // Set before the first way out, so each failing return leaves Save blocked; only the two
    // successful ends clear it.
    m_loadFailed = true;
    if (m_fileName.IsEmpty()) return false;
    CString path = GetDataFilePath(m_fileName);
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText | CFile::shareDenyNone)) {
        // Read straight after Open, before another call can replace the error code.
        const DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) {
            SetDefaults();
            m_loadFailed = false;
            return true;
        }
        ShowFileError(path); // a file that is there and refused (invariant 6)
        return false;
    }
    int firstIndex = -1;
    CString line;
    while (file.ReadString(line)) ReadLine(line, firstIndex);
    file.Close();
    // With default=5, no entry 5 and a first line for index 2, the default becomes 2. Clamp keeps
    // a value such as 900 from reading outside the array.
    if (m_names[Clamp(m_default)].IsEmpty()) m_default = firstIndex >= 0 ? firstIndex : 0;
    m_loadFailed = false;
    return true;
}

bool CGruppen::Save() {
    if (m_fileName.IsEmpty() || m_loadFailed) return false;
    CString text, line;
    text.Format("default=%d\n", m_default);
    for (int i = 0; i < kMax; ++i) {
        if (m_names[i].IsEmpty()) continue;
        CString name = m_names[i];
        name.Remove(';');
        line.Format("%d;%d;%s;%lu;%lu;%lu\n", i, m_symbols[i], name, (unsigned long)m_accounts[i][0],
                    (unsigned long)m_accounts[i][1], (unsigned long)m_accounts[i][2]);
        text += line;
    }
    return platform::WriteWholeFile(GetDataFilePath(m_fileName).str(), WithCrLf(text.GetString()));
}

bool CGruppen::RunEntryDialog(int index, bool newEntry, CWnd* parent, bool withAccounts) {
    IInvoiceDialogs* dialogs = GetInvoiceDialogs();
    if (!dialogs) return false;
    GruppeEditDlgData data;
    data.isDefault = index == m_default;
    data.symbolBitmapId = m_symbolBitmapId;
    data.newEntry = newEntry;
    data.withAccounts = withAccounts;
    // A new entry starts from the structure's own values, an empty name and symbol -1, not from
    // what the slot holds.
    if (!newEntry) {
        data.name = GetName(index);
        data.symbol = GetSymbol(index);
        if (withAccounts)
            for (int a = 0; a < 3; ++a) data.accounts[a] = GetAccount(index, a);
    }
    if (dialogs->RunGruppeEditDlg(parent, data) != 1) return false;
    int at = Clamp(index);
    CString name = data.name;
    name.Remove(';');
    m_names[at] = name;
    m_symbols[at] = data.symbol;
    // Without the account fields the stored accounts stay as they were.
    if (withAccounts)
        for (int a = 0; a < 3; ++a) m_accounts[at][a] = AccountFromValue(data.accounts[a]);
    // The default only moves to an entry that claims it. Clearing the mark on the current default
    // changes nothing, so the list is not left without one.
    if (data.isDefault && at != m_default) m_default = at;
    return true;
}

bool CGruppen::EditEntry(int index, bool newEntry, CWnd* parent) {
    return RunEntryDialog(index, newEntry, parent, false);
}

int CGruppen::AddEntry(CWnd* parent) {
    // The free slot is not reserved; it stays free when the dialog is cancelled.
    int index = FindFreeIndex();
    if (index < 0) {
        ShowMessageBoxThroughSink(
            StoreText(136, "<strong>Maximale Gruppen erreicht</strong><br>Es k\xF6nnen keine weiteren "
                           "Gruppen angelegt werden. Um eine neue Gruppe hinzuzuf\xFCgen, l\xF6schen Sie "
                           "zun\xE4"
                           "chst eine der bestehenden Gruppen."),
            0x40 /* MB_ICONINFORMATION */);
        return -1;
    }
    return EditEntry(index, true, parent) ? index : -1;
}

int CGruppen::ShowListDialog(CWnd* parent) {
    IInvoiceDialogs* dialogs = GetInvoiceDialogs();
    if (!dialogs) return 0;
    GruppenDlgData data;
    // The dialog gets this list itself, not a copy. Its return value is ignored, and the changed
    // flag alone tells the caller whether something happened.
    data.list = this;
    data.titleId = m_titleId, data.imageListId = m_imageListId, data.symbolBitmapId = m_symbolBitmapId;
    dialogs->RunGruppenDlg(parent, data);
    return data.changed;
}
