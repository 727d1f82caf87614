// CFirmaWaehlenDlg: picks one company from a searchable list, creates a new one or edits the
// selected one; the chosen company's object id is the result. Invariants:
// 1. The list shows the companies of the company caches in their order (the store's order with
//    this process's new companies appended), filtered by the search term with the company
//    search rule (CFirma::Matches), so a search reads nothing from the store.
// 2. OK and "Bearbeiten" are enabled exactly while a row is selected; an empty list is hidden
//    behind the text that nothing was found.
// 3. Enter in the search field searches: it never closes the dialog with a row chosen by an
//    earlier search.
// 4. "Neue Firma" stores the new company and ends the dialog with it at once; "Bearbeiten"
//    stores the change from inside the company dialog (a failed write keeps that dialog open).
// 5. The sort column the user last chose is kept in "FirmaWaehlenSort" when the dialog closes.
#pragma once

#include "ui/newdialog.h"
#include "ui/searchedit.h"

#include <cstdint>
#include <vector>

class CNewListCtrl2;

constexpr UINT kFirmaWaehlenTemplate = 180;
constexpr int kFirmaWaehlenSearchEdit = 1018;
constexpr int kFirmaWaehlenSearch = 1096;
constexpr int kFirmaWaehlenList = 1005;
constexpr int kFirmaWaehlenNothingFound = 1228;
constexpr int kFirmaWaehlenNew = 1099;
constexpr int kFirmaWaehlenEdit = 1004;

class CFirmaWaehlenDlg : public CNewDialog {
public:
    explicit CFirmaWaehlenDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;

    // The ids of the cached companies that match the term (all for an empty term), in cache
    // order: what a search shows.
    static std::vector<uint32_t> FindCompanies(const CString& term);
    void Fill();
    void UpdateButtons();
    void OnSearch();
    void OnNewCompany();
    void OnEditCompany();
    CNewListCtrl2* GetList() const;

    int m_nStoredSort = 0;
    uint32_t m_nFirmaId = 0;
    CSearchEdit m_search;
    CString m_strSuchbegriff;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int FirstSelected() const;
    void SetRow(int item, uint32_t number, const CString& name);
};
