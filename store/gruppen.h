// CGruppen: a named list of up to 400 entries (name, symbol, three booking accounts) with one
// default entry, kept in a text file in the data folder. Invariants:
// 1. An entry exists exactly when its name is not empty. Reset state: all names empty, all
//    symbols -1, all accounts 0, default index 0.
// 2. File: "default=%d", then one line "%d;%d;%s;%lu;%lu;%lu" per existing entry in index
//    order (index, symbol, name without ";", accounts), CR LF line ends. Only a line that
//    begins with "default=" is the default line.
// 3. After a load the default entry exists when any entry exists: a default naming an empty
//    entry moves to the first entry line's index (0 when there was none).
// 4. Account numbers are kept in the uint32 range that the records store; a text or a value
//    outside it (such as "-1") reads as 0.
// 5. A save writes a temporary file beside the real one and renames it over; a list whose load
//    failed is never saved over the real file.
// 6. Only a missing file gives the defaults. A file that is there and cannot be read (a link, a
//    FIFO, a device node below the data folder, which no open follows or reads) fails the load
//    with the file-error box that names it and says what it is, once in a command
//    (fileerrorbox.h): the list stays empty, and no save of it replaces the file.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>

class CWnd;

class CGruppen {
public:
    static constexpr int kMax = 400;

    CGruppen();
    virtual ~CGruppen() = default;

    // Slot 0: fills the list when its file does not exist (the base does nothing).
    virtual void SetDefaults() {}
    // Slot 1: the entry dialog; true when confirmed.
    virtual bool EditEntry(int index, bool newEntry, CWnd* parent);

    bool Load();
    bool Save();
    void Reset();

    CString GetName(int index) const;
    int GetSymbol(int index) const { return InRange(index) ? m_symbols[index] : -1; }
    uint32_t GetAccount(int index, int slot) const;
    bool Exists(int index) const { return InRange(index) && !m_names[index].IsEmpty(); }
    int FindFreeIndex() const;
    // A new entry through the entry dialog; its index, -1 when full (message 136) or cancelled.
    int AddEntry(CWnd* parent);
    // The list dialog; its changed flag.
    int ShowListDialog(CWnd* parent);
    // Sets one entry directly (the list dialog and tests); the name loses every ";".
    void SetEntry(int index, const char* name, int symbol, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0);
    // An account number of the file or the dialog: its value when it lies in the uint32 range,
    // else 0.
    static uint32_t AccountFromText(const char* text);
    static uint32_t AccountFromValue(unsigned long long value);

    CString m_fileName = "gruppen.txt";
    int m_titleId = 0;
    int m_imageListId = 0;
    int m_symbolBitmapId = 264;
    int m_default = 0;

protected:
    static bool InRange(int index) { return index >= 0 && index < kMax; }
    static int Clamp(int index) { return index < 0 ? 0 : index >= kMax ? kMax - 1 : index; }
    // The dialog with the fields of one entry (base: name, symbol, default).
    bool RunEntryDialog(int index, bool newEntry, CWnd* parent, bool withAccounts);

    CString m_names[kMax];
    uint32_t m_accounts[kMax][3];
    int m_symbols[kMax];
    bool m_loadFailed = false;

private:
    void ReadLine(CString line, int& firstIndex);
};
