// CDetailDlg: main-window page 5, one invoice's details: its heading, the identity block, the
// amounts block with its pay links, and its document page by page beside them. Invariants:
// 1. The page shows CurrentInvoiceId; everything shown is read from the store by
//    ShowInvoiceDetails, at opening and after every command that changed the invoice. Nothing
//    of the invoice is kept between commands: each loads it again by id.
// 2. A stored document name is only ever opened through the invoice's document path (a plain
//    file name inside the document folder). A name with a folder part is cut to its file name
//    once and saved; when that save fails the old name stays and no document is shown.
// 3. CurrentDetailPage outlives the page: it is kept while it lies below the document's page
//    count and is 0 otherwise.
// 4. A row of the amounts block pays only while it is the full-payment or the discount row of
//    the last fill.
// 5. A failed save is reported and the page shows what the store holds.
// 6. Outside texts (company, number, text) enter the heading only through the markup escape.
#pragma once

#include "documents/pdfviewctrl.h"
#include "frame/mainchilddlg.h"
#include "views/detailamounts.h"
#include "views/fieldctrl.h"
#include "views/invoicecommands.h"

class CHtmlTextCtrl;
class CZulauf;

constexpr UINT kDetailTemplate = 185;

// The detail page's fit-width flag: on at program start, toggled by "Zoom", kept for later
// detail pages.
int& DetailZoom();

class CDetailDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CDetailDlg)
public:
    enum : int {
        kHeading = 1002,
        kPageLine = 1107,
        kView = 1001,
        kInfoHeading = 1108,
        kInfoBlock = 1111,
        kAmountsHeading = 1109,
        kAmountsBlock = 1112,
    };

    CDetailDlg();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void ShowInvoiceDetails();
    void UpdatePageHeader();
    CString PageLineText() const;
    // The proposed name of a saved copy: "<company>_<number>", made file-safe.
    static CString CopyName(const CZulauf& invoice);
    // The mail subject: "<company> - <number>".
    static CString MailSubject(const CZulauf& invoice);

    CFieldCtrl m_info;
    CFieldCtrl m_amounts;
    CPdfViewCtrl m_view;
    CString m_documentName; // the shown document's stored name, empty without one
    DetailAmountRows m_payRows;

protected:
    afx_msg void OnNewInvoice();
    afx_msg void OnInsertPdf();
    afx_msg void OnEditInvoice();
    afx_msg void OnPay();
    afx_msg void OnPayWithDiscount();
    afx_msg void OnShowPayments();
    afx_msg void OnShowCompany();
    afx_msg void OnPrint();
    afx_msg void OnSaveCopy();
    afx_msg void OnMail();
    afx_msg void OnZoom();
    afx_msg void OnUpdateHasInvoice(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHasDocument(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHasDiscount(CCmdUI* pCmdUI);
    afx_msg void OnUpdateInsertPdf(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The current invoice from the store; false when there is none or it does not load.
    bool LoadCurrent(CZulauf& invoice) const;
    // Saves a changed invoice (a failure is reported) and shows what the store holds.
    void SaveAndShow(CZulauf& invoice);
    void Pay(bool withDiscount);
    void MakeCurrent(uint32_t id);
    void ShowDocument(const CZulauf& invoice);
    void ClearDetails();
    void StepPage(int arrow);
    void OnAmountsClick();
    bool HasDocument() const;
    CHtmlTextCtrl* Markup(int id) const;
    // The shared invoice commands on the invoice shown.
    CInvoiceCommands m_commands{this, [this](CZulauf& z) { return LoadCurrent(z); },
                                [this](CZulauf& z) { MakeCurrent(z.m_id); }};
};
