// CMailsDlg: page 10, the mail inbox. It lists the stored mails of the chosen IMAP folder
// (tab 0) or all removed mails (tab 1), fetches and merges new mails, labels each attachment
// and turns mails into invoices. Invariants:
// 1. Rows carry the mail record's object id; a command loads the record by it and skips a row
//    whose record does not load.
// 2. Labels are worked out while rows are added, at most once per mail and change of the
//    recognition rules (mailrecognition.h): a second fill reads no attachment.
// 3. Every outside text (sender, subject, attachment name, label, folder name) is escaped
//    before it goes into a cell or the header; the list knows its cells are escaped, so print
//    and CSV show the texts as written.
// 4. A fetch changes records only after the progress dialog ended with success; a cancelled
//    or failed fetch changes nothing. The fetch connects on the dialog's worker: the page never
//    waits for the server itself.
// 5. The current tab outlives the page (MailsTab()).
#pragma once

#include "core/datetime.h"
#include "core/mystringarray.h"
#include "frame/mainchilddlg.h"
#include "ui/newlistctrl5.h"

class CMyMail;

// The tab the inbox shows: 0 new mails, 1 removed mails; kept while the program runs.
int& MailsTab();

class CMailsDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CMailsDlg)
public:
    static constexpr UINT kTemplate = 229;
    enum : int {
        kTitle = 1002,
        kList = 1005,
        kTotals = 1008,
        kLine = 1031,
        kTabs = 1033,
        kFolderLink = 1243
    };
    enum : int { kNewTab = 0, kDeletedTab = 1 };
    static constexpr int kColumnCount = 5;

    // The inbox's list: its cells hold escaped outside texts.
    class CMailListCtrl : public CNewListCtrl5 {
    public:
        bool HasEscapedCells() const override { return true; }
    };

    CMailsDlg();

    BOOL OnInitDialog() override;

    void FillList();
    int AddRow(CMyMail& mail, int row);
    void UpdateStatus();
    void UpdateHeader();

    // The cells of a mail's row (escaped, with the bold mark of a new mail) and its picture.
    static void RowTexts(const CMyMail& mail, CString (&texts)[kColumnCount], int& image);

    afx_msg void OnFetchNew();
    afx_msg void OnFetchAll();
    afx_msg void OnAutoTakeOver();

    CMailListCtrl m_list;
    CDateTime m_rulesStamp;
    CString m_folder = "inbox";
    CMyStringArray m_folders;

protected:
    afx_msg void OnNewInvoice();
    afx_msg void OnRead();
    afx_msg void OnRemove();
    afx_msg void OnRemoveAll();
    afx_msg void OnRestore();
    afx_msg void OnNewRule();
    afx_msg void OnPdfRules();
    afx_msg void OnPrint();
    afx_msg void OnCsv();
    afx_msg void OnOpen();
    afx_msg void OnTabClick();
    afx_msg void OnFolderClick();
    afx_msg void OnListDoubleClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnUpdateNewTab(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNewTabSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDeletedTabSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHasRows(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The first selected row and its mail; -1 when none or the record does not load.
    int SelectedMail(CMyMail& mail) const;
    void SwitchTab(int tab);
    // Removes (tab 0) or deletes for good (tab 1) the mails of these rows, from the bottom up.
    void RemoveRows(const std::vector<int>& rows);
    bool HasSelection() const;
};
