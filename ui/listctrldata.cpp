/*
 * Stores list rows as parallel arrays that share one index, with an order array standing between
 * that index and the screen. AddRow extends all arrays together, readers given a display row
 * translate it through DataRow first, and SortByColumn changes what they see by refilling the
 * order alone.
 */
#include "ui/listctrldata.h"

#include "core/columnsorts.h"
#include "platform/sys/codepage.h"

#include <cstring>
#include <new>

ListCtrlData::~ListCtrlData() {
    Reset();
}

// The columns go first, so ClearRows then finds none to empty and only clears the per-row arrays.
void ListCtrlData::Reset() {
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) delete static_cast<CStringArray*>(m_columns[i]);
    m_columns.RemoveAll();
    ClearRows();
}

void ListCtrlData::ClearRows() {
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) Column(int(i)).RemoveAll();
    m_images.RemoveAll();
    m_secondImages.RemoveAll();
    m_backgrounds.RemoveAll();
    m_itemData.RemoveAll();
    m_flags.RemoveAll();
    m_order.RemoveAll();
}

int ListCtrlData::AddColumn() {
    CStringArray* texts = nullptr;
    try {
        texts = new CStringArray;
        texts->SetSize(m_order.GetSize());
        return int(m_columns.Add(texts));
    } catch (const std::bad_alloc&) {
    } catch (CMemoryException* e) {
        e->Delete();
    }
    // Reached only after a failed allocation: texts is null when its own creation failed,
    // otherwise the array never got into m_columns and has to be freed here.
    delete texts;
    return -1;
}

int ListCtrlData::AddRow(const char* text, int image, DWORD itemData) {
    // The count before the append is both the display row and the data row: with 5 rows, however
    // sorted, the new one is 5 in both.
    const int display = GetRowCount();
    Column(0).Add(CString(text));
    for (int c = 1; c < GetColumnCount(); ++c) Column(c).Add(CString());
    // Stored one higher, so image -1 becomes 0, which is also what a read beyond the end gives.
    m_images.Add(unsigned(image + 1));
    m_secondImages.Add(0);
    m_backgrounds.Add(0);
    m_itemData.Add(uint64_t(itemData));
    m_flags.Add(0);
    m_order.Add(DWORD(display));
    return display;
}

CString ListCtrlData::GetCellText(int displayRow, int column) const {
    const CStringArray& texts = Column(column);
    if (displayRow < 0 || displayRow >= GetRowCount()) return CString();
    const int row = DataRow(displayRow);
    return row < texts.GetSize() ? texts[row] : CString();
}

COLORREF ListCtrlData::GetRowBackground(int displayRow) const {
    return COLORREF(m_backgrounds.GetAt(DataRow(displayRow)));
}

void ListCtrlData::SortByColumn(int column, unsigned kind, int keyed) {
    // Fetched before the order is emptied, so a column that does not exist raises while the old
    // order is intact.
    const CStringArray& texts = Column(column);
    m_order.RemoveAll();
    if (keyed)
        SortColumnByKindKeyed(int(kind), texts, m_itemData, m_order);
    else
        SortColumnByKind(int(kind), texts, m_order);
}

namespace {

// True when `text` begins with `prefix` (n bytes), each byte folded to upper case by the
// program's code page. Texts are single-byte 1252, so folding byte by byte is folding by character.
bool StartsWithNoCase(const CString& text, const char* prefix, size_t n) {
    if (size_t(text.GetLength()) < n) return false;
    const char* t = text.GetString();
    for (size_t i = 0; i < n; ++i)
        if (cp1252::ToUpper(static_cast<unsigned char>(t[i])) !=
            cp1252::ToUpper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

int ListCtrlData::FindPrefix(const char* text, int column, int start) const {
    if (column < 0 || column >= GetColumnCount() || start < 0 || start >= GetRowCount()) return -1;
    const CStringArray& texts = Column(column);
    // A null or empty text has length 0 and matches at the start row.
    const size_t n = text ? std::strlen(text) : 0;
    const int count = GetRowCount();
    for (int display = start; display < count; ++display) {
        const int row = DataRow(display);
        if (row < texts.GetSize() && StartsWithNoCase(texts[row], text ? text : "", n)) return display;
    }
    return -1;
}
