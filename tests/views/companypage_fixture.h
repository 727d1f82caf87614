// The company pages on a real store, on top of the invoice list page's fixture (program folder,
// clock at 13.12.2026, period December 2026, real dialogs, recorded message boxes): one page of
// class P made, shown and destroyed as the frame does it, its rows and totals read as text.
#pragma once

#include "listpage_fixture.h"

#include "ui/columnwnd.h"

#include <string>
#include <vector>

template <class P> class CompanyPageTest : public ListPageTest {
protected:
    P* shown = nullptr;

    void TearDown() override {
        ClosePage();
        ListPageTest::TearDown();
    }
    void OpenPage() {
        ClosePage();
        shown = new P;
        ASSERT_TRUE(shown->Create(P::kTemplate, &mainWnd));
        shown->SetWindowPos(nullptr, 0, 0, 1100, 560, SWP_NOZORDER);
        shown->ShowWindow(SW_SHOW);
        PumpEvents();
    }
    void ClosePage() {
        if (!shown) return;
        shown->DestroyWindow();
        delete shown;
        shown = nullptr;
        PumpEvents();
    }
    CNewListCtrl4& PageList() { return shown->m_list; }
    // Each row as "cell|cell|..." (markup removed).
    std::vector<std::string> RowTexts() {
        std::vector<std::string> out;
        for (int r = 0; r < PageList().GetItemCount(); ++r) {
            std::string line;
            for (int c = 0; c < PageList().GetColumnCount(); ++c)
                line += (c ? "|" : "") + std::string(PageList().GetItemText(r, c).GetString());
            out.push_back(line);
        }
        return out;
    }
    std::string Band(int cell) { return PageList().m_totals->GetCellText(cell).GetString(); }
    void SelectRows(std::vector<int> rows) {
        PageList().SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : rows) PageList().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    void PageCommand(UINT id) {
        shown->SendMessage(WM_COMMAND, id, 0);
        PumpEvents();
    }
    void Pay(uint32_t id, CDate date, int amount, const char* note = "") {
        CZulauf z;
        ASSERT_TRUE(GetMainStore().LoadById(z, id));
        CZahlung p;
        p.m_datum = date;
        p.m_betrag = amount;
        p.m_text = note;
        z.m_zahlungen.Add(p);
        ASSERT_TRUE(GetMainStore().Save(z));
    }
};
