// CStatistikDlg: the statistics page (page 8): the month chart of a year (invoices and
// payments), and the pies of the invoice groups and of the companies for the list period,
// with a landscape printout of the shown pie. Invariants:
// 1. The year, the tab and the group filter outlive the page (globals below); the net flag
//    lives with the page and is stored in "StatNetto" when it differs at the page's end.
// 2. Every chart is rebuilt from the record store each time its tab is shown.
// 3. The printout shows the shown pie: its slices in the print palette's order and a legend
//    row (name, amount, share) for each; the month chart is not printed.
// 4. A double click acts only on a slice that names a group (tab 1, below 400) or a company
//    (tab 2, not 0); "Sonstige" and "Ohne Angabe" of the groups open nothing.
#pragma once

#include "frame/barchartctrl.h"
#include "frame/linestatctrl.h"
#include "frame/mainchilddlg.h"
#include "frame/piechartctrl.h"
#include "views/c3dstatctrl.h"
#include "views/colorlistctrl.h"
#include "views/statistikdaten.h"

class CHtmlTextCtrl;

constexpr UINT IDD_STATISTIK_PAGE = 217;
constexpr UINT IDC_STAT_HEADER = 1006;
constexpr UINT IDC_STAT_GROUP = 1023;
constexpr UINT IDC_STAT_TABS = 1033;
constexpr UINT IDC_STAT_LINE = 1031;
constexpr UINT IDC_STAT_FOOTNOTE = 1233;

extern int StatYear;
extern int StatTab;
extern int StatGroupFilter;

class CStatistikDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CStatistikDlg)
public:
    enum Tab { kMonths = 0, kGroups = 1, kFirms = 2 };

    CStatistikDlg();
    ~CStatistikDlg() override;

    BOOL OnInitDialog() override;
    void ShowTab(int tab);
    void ShowMonthChart();
    void ShowGroupChart();
    void ShowFirmChart();
    // The print title of the shown tab; empty on the month tab.
    CString PrintTitle() const;
    // Draws the shown pie and its legend into the printable rectangle of a printer page.
    void PrintCharts(CDC* dc, const RECT& printable);

    BarChartCtrl m_barChart;
    PieChartCtrl m_pieChart;
    C3DStatCtrl m_printPie;
    CColorListCtrl m_printLegend;
    CLineStatCtrl m_lineChart;
    int m_net = 0;
    std::vector<CStatistikDaten::Slice> m_slices;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnNet();
    afx_msg void OnGross();
    afx_msg void OnUpdateNet(CCmdUI* pCmdUI);
    afx_msg void OnUpdateGross(CCmdUI* pCmdUI);
    afx_msg void OnPeriod();
    afx_msg void OnUpdatePieTab(CCmdUI* pCmdUI);
    afx_msg void OnPrint();
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    afx_msg void OnTabClick();
    afx_msg void OnHeaderClick();
    afx_msg void OnGroupClick();
    afx_msg void OnSliceDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    CHtmlTextCtrl* Header() const;
    void ShowPie(const CString& header);
    void FeedPrintCharts();
    void SetHeader(const CString& text);
    void OpenSlice(uint32_t data);
};
