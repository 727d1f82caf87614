// UniSelectDlg: the pick list that a drop-down selector opens for long lists: the entries as
// rows of a one-column virtual list, chosen by OK or a double click, and the selector's "add"
// entry as a button of its own. Invariants:
// 1. The result is an entry index, in and out: on the way in the entry to preselect, on the way
//    out the chosen entry (each row carries its entry's index as item data, so sorting or an add
//    entry before others never shifts the answer); -1 none.
// 2. An entry whose value is -1 adds no row: it shows the "Hinzufuegen" button and becomes the
//    add index (the last such entry wins).
// 3. Rows show images from the image strip only when some entry has an image id of 0 or more.
#pragma once

#include "ui/newdialog.h"
#include "ui/xdropdownarray.h"

class CNewListCtrl6;

constexpr UINT kUniSelectTemplate = 24718;
constexpr int kUniSelectList = 49223;
constexpr int kUniSelectAdd = 49224;
constexpr int kUniSelectUpdate = 49225;

class UniSelectDlg : public CNewDialog {
public:
    struct Entry {
        int id = -1;   // image index, -1 none
        int value = 0; // -1 marks the "add" entry
        CString text;
    };

    explicit UniSelectDlg(CWnd* parent, UINT templateId = kUniSelectTemplate);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The list of the dialog (valid between the initialisation and the window's end).
    CNewListCtrl6* GetList() const { return m_list; }

    // A copy of the selector's entries: image index (-1 none), value (-1 marks the "add"
    // entry) and text.
    XDropDownArray m_entries;
    int m_imageStrip = 0;
    int m_result = -1;
    int m_addIndex = -1;

protected:
    afx_msg void OnAdd();
    afx_msg void OnShowResult();
    afx_msg void OnListDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CNewListCtrl6* m_list = nullptr;
};
