// Names from outside never act as list markup: a group, a payment method, a company, an invoice
// text and a payment note named like tags ("<red>...", "<proz>50") are walked through every list
// of every page that shows them and of the group and payment dialogs, and every cell that holds
// such a name reads it whole, as the user typed it.
#include "app/mainframe.h"
#include "entry/gruppendlg.h"
#include "entry/zahlungendlg.h"
#include "resources/resource.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"
#include "ui/newlistctrl2.h"
#include "platform/win/window.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kGroup = "<red>B\xFCro";
const char* const kMethod = "<proz>50 Kasse";
const char* const kCompany = "<b>Kanzlei";
const char* const kText = "<group>Miete";
const char* const kNote = "<line>Rest";

// Every cell of every list below `parent` whose text holds a name's last word must hold the
// whole name; the number of such cells found.
int CheckLists(HWND parent, const std::string& where) {
    int found = 0;
    std::function<void(HWND)> walk = [&](HWND h) {
        for (HWND child = ::GetWindow(h, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (auto* list = dynamic_cast<CNewListCtrl2*>(CWnd::FromHandlePermanent(child)))
                for (int r = 0; r < list->GetItemCount(); ++r)
                    for (int c = 0; c < list->GetColumnCount(); ++c) {
                        const std::string cell = list->GetItemText(r, c).GetString();
                        for (const char* name : {kGroup, kMethod, kCompany, kText, kNote}) {
                            const std::string word =
                                std::string(name).substr(std::string(name).find('>') + 1);
                            if (cell.find(word) == std::string::npos) continue;
                            ++found;
                            EXPECT_NE(cell.find(name), std::string::npos) << where << ": " << cell;
                        }
                    }
            walk(child);
        }
    };
    walk(parent);
    return found;
}

class ListMarkupTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        GetZulaufgruppen().SetEntry(3, kGroup, 1);
        GetZahlarten().SetEntry(2, kMethod, 1);
        CFirma f;
        f.m_nummer = 9, f.m_name = kCompany;
        ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
        CFirmenCache::AddCompany(f.m_id, f.m_name, uint32_t(f.m_nummer));
        company = f.m_id;
        z.m_firmaId = int32_t(f.m_id);
        z.m_nummer = "RE-7";
        z.m_text = kText;
        z.m_gruppe = 3;
        z.m_datum.SetToday();
        z.m_betrag[2] = 11900;
        z.m_mwstSatz[2] = 1900;
        CZahlung p;
        p.m_datum.SetToday();
        p.m_betrag = 5000;
        p.m_zahlart = 2;
        p.m_text = kNote;
        z.m_zahlungen.Add(p);
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
        OpenFrame(1100, 700);
        ASSERT_TRUE(frame->ShowPage(0, FALSE));
        Pump();
    }
    void TearDown() override {
        CloseFrame();
        GetZulaufgruppen().Reset();
        GetZahlarten().Reset();
        InvoiceFolder::TearDown();
    }
    uint32_t company = 0;
    CZulauf z;
};

TEST_F(ListMarkupTest, EveryPagesListsShowNamesAsTyped) {
    const struct {
        const char* name;
        UINT command;
    } pages[] = {
        {"Offen", ID_PAGE_OPEN},
        {"Rechnungen", ID_PAGE_INVOICES},
        {"Firmenliste", ID_PAGE_COMPANIES},
        {"Firmenkonto", ID_PAGE_COMPANYACCOUNT},
        {"Journal", ID_PAGE_JOURNAL},
        {"Zahlungen", ID_PAGE_PAYMENTS},
        {"Bericht", ID_PAGE_REPORT},
    };
    int cells = 0;
    for (const auto& p : pages) {
        frame->SendMessage(WM_COMMAND, p.command, 0);
        Pump();
        cells += CheckLists(frame->m_hWnd, p.name);
    }
    EXPECT_GE(cells, 6) << "the names were not shown at all";
}

// Runs `dlg` and walks its lists from inside its modal loop; the cells found.
int CheckDialog(CDialog& dlg, const char* where) {
    int cells = 0;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        cells = CheckLists(dlg.m_hWnd, where);
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    return cells;
}

TEST_F(ListMarkupTest, TheGroupAndPaymentDialogsShowNamesAsTyped) {
    CGruppenDlg groups(frame);
    groups.Liste = &GetZulaufgruppen();
    int cells = CheckDialog(groups, "Gruppen");
    CZahlungenDlg payments(&z, frame);
    cells += CheckDialog(payments, "Zahlungen");
    EXPECT_GE(cells, 3) << "the names were not shown at all";
}

} // namespace
