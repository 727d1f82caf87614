/*
 * Fills a list from m_entries and answers with an index into that array. Initialisation finds or
 * creates the list control, loads the rows and posts a command that scrolls to the entry in the
 * incoming m_result. OK, a double click or the add button then overwrites m_result and closes the
 * dialog.
 */
#include "ui/uniselectdlg.h"

#include "ui/newlistctrl6.h"
#include "ui/theme.h"

BEGIN_MESSAGE_MAP(UniSelectDlg, CNewDialog)
ON_BN_CLICKED(kUniSelectAdd, OnAdd)
ON_COMMAND(kUniSelectUpdate, OnShowResult)
ON_NOTIFY(NM_DBLCLK, kUniSelectList, OnListDblClk)
END_MESSAGE_MAP()

UniSelectDlg::UniSelectDlg(CWnd* parent, UINT templateId) : CNewDialog(templateId, parent) {}

BOOL UniSelectDlg::OnInitDialog() {
    // The converter makes the list a virtual list when the theme asks for those; under another
    // theme it would make a report list, which this dialog cannot fill, so the dialog keeps the
    // converter off its list and makes it a virtual list itself.
    if (GetThemeSwitch(ThemeSwitch::ListStyle) != 2) m_bOwnerDrawLists = 0;
    CNewDialog::OnInitDialog();
    CWnd* item = GetDlgItem(kUniSelectList);
    // FromHandlePermanent returns only objects really attached to the window, never a temporary
    // wrapper, so the cast finds a list the base class has already set up.
    m_list = item ? dynamic_cast<CNewListCtrl6*>(CWnd::FromHandlePermanent(item->m_hWnd)) : nullptr;
    if (!m_list && item) {
        m_list = new CNewListCtrl6;
        m_list->m_autoDelete = 1;
        if (!m_list->SubclassList(kUniSelectList, this)) {
            delete m_list;
            m_list = nullptr;
        }
    }
    if (!m_list) return TRUE;

    bool images = false;
    for (int i = 0; i < m_entries.GetCount(); ++i) images |= m_entries.GetAt(i)->m_image >= 0;
    m_list->m_defaultRowBitmap = 0;
    m_list->m_rowBitmap = images ? m_imageStrip : 0;
    m_list->Clear();
    const int width[] = {20};
    m_list->SetColumnWidths(0, width);
    m_list->SetColumnText(0, "Bezeichnung");
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const XDropDownItem& e = *m_entries.GetAt(i);
        if (e.m_value == -1) {
            // Keeps the entry index, not a row: with the values 5, -1, 7 the two rows carry 0 and
            // 2, and the add index is 1.
            m_addIndex = i;
            if (CWnd* add = GetDlgItem(kUniSelectAdd)) add->ShowWindow(SW_SHOW);
            continue;
        }
        m_list->AppendRow(e.m_text, e.m_image, DWORD(i));
    }
    // Posted rather than called, so the scrolling runs from the message loop after initialisation
    // has returned.
    PostMessage(WM_COMMAND, kUniSelectUpdate, 0);
    return TRUE;
}

void UniSelectDlg::OnShowResult() {
    if (!m_list || m_result < 0) return;
    // Compares item data instead of row numbers, because sorting and skipped add entries make the
    // two differ.
    for (int row = 0; row < m_list->GetRowCount(); ++row)
        if (m_list->m_data.m_itemData[m_list->m_data.DataRow(row)] == uint64_t(m_result)) {
            m_list->EnsureVisibleRow(row);
            return;
        }
}

void UniSelectDlg::OnOK() {
    const int row = m_list ? m_list->GetSelectedRow() : -1;
    // With no list or no selected row the result is -1 although the dialog still ends with IDOK,
    // so a caller has to check m_result too.
    m_result = row >= 0 && row < m_list->GetRowCount()
                   ? int(m_list->m_data.m_itemData[m_list->m_data.DataRow(row)])
                   : -1;
    EndDialog(IDOK);
}

void UniSelectDlg::OnAdd() {
    m_result = m_addIndex;
    EndDialog(IDOK);
}

void UniSelectDlg::OnListDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    // Posted so that OnOK runs only after the list has finished handling the double click.
    PostMessage(WM_COMMAND, IDOK, 0);
}
