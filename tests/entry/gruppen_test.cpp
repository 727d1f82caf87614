// The group lists' dialogs driven through the window layer: the list dialog's add, edit,
// default and delete with the invoice groups' entry editor (symbol picker, accounts), read back
// from the saved and reloaded file; the 400-entry limit; the symbol picker; the e-invoice
// group option with its 399 rule and its write-back; a picture of the list dialog.
#include "entryfixture.h"

#include "core/languagefiles.h"

#include "entry/gruppendlg.h"
#include "entry/gruppeeditdlg.h"
#include "entry/symboldlg.h"
#include "entry/xrechnungoptiondlg.h"
#include "entry/zulaufgruppeeditdlg.h"
#include "store/stammdaten.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "ui/newlistctrl2.h"
#include "ui/xdropdownctrl.h"

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Waits for a dialog of class D and hands it to `act`. Each try is queued as its own round of the
// event loop, so a dialog that a later click opens is found too. With the default of 50 it looks
// 51 times, the last with `tries` at 0, and then fails the test instead of queuing again.
template <class D> void WhenOpen(std::function<void(D*)> act, int tries = 50) {
    Inside([act, tries] {
        if (D* d = OpenDialog<D>()) return act(d);
        ASSERT_GT(tries, 0) << "the dialog never opened";
        WhenOpen<D>(act, tries - 1);
    });
}

// Adds the shared group list to the entry fixture, plus helpers to read and select rows of the
// list dialog.
class GroupTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        // The list object outlives a single test, so loading from the fresh folder drops entries
        // an earlier test left in it.
        ASSERT_TRUE(GetZulaufgruppen().Load()); // no file: "Standardgruppe" alone
    }
    // Returns the first column in display order with its markup, so the default entry is
    // recognised by its leading "<b>".
    static std::vector<std::string> Rows(CGruppenDlg* dlg) {
        std::vector<std::string> rows;
        CNewListCtrl2* list = dlg->GetList();
        for (int r = 0; r < list->GetItemCount(); ++r) rows.push_back(list->GetCellText(r, 0).GetString());
        return rows;
    }
    static void SelectRow(CGruppenDlg* dlg, const char* name) {
        CNewListCtrl2* list = dlg->GetList();
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemText(r, 0) == name) list->SelectOnly(r);
        // Lets the dialog react to the new selection before a button that depends on it is
        // clicked.
        PumpEvents();
    }
};

TEST_F(GroupTest, ListDialogAddsEditsAndDeletesAndTheFileKeepsIt) {
    CZulaufgruppen& groups = GetZulaufgruppen();
    std::vector<std::string> afterAdd, afterDefault, afterDelete;
    bool editDisabledWithout = false;
    CString rateLabel1, rateLabel2, account0;
    // All steps run inside the list dialog's loop. Each editor step is queued before the click
    // that opens its dialog, because that click returns only when the dialog has closed.
    Inside([&] {
        auto* dlg = OpenDialog<CGruppenDlg>();
        ASSERT_NE(dlg, nullptr);
        // Nothing is selected yet, so there is no entry to edit.
        editDisabledWithout = !::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, CGruppenDlg::kEdit));
        // Add "Büro" with symbol 5 and two accounts, made the default in its editor.
        WhenOpen<CZulaufGruppeEditDlg>([&](CZulaufGruppeEditDlg* e) {
            e->GetDlgItemText(CZulaufGruppeEditDlg::kLabel1, rateLabel1);
            e->GetDlgItemText(CZulaufGruppeEditDlg::kLabel2, rateLabel2);
            e->GetDlgItemText(CZulaufGruppeEditDlg::kAccount0, account0);
            e->SetDlgItemText(CGruppeEditDlg::kName, "B\xFCro");
            Type(e, CZulaufGruppeEditDlg::kAccount1, "4400");
            // Letters mixed in on purpose: the field drops them, and account 2 reads back as 49.
            Type(e, CZulaufGruppeEditDlg::kAccount2, "4x9y");
            WhenOpen<CSymbolDlg>([](CSymbolDlg* s) {
                // The symbol number equals the row, counted from 0, so this stores symbol 5.
                s->m_list.SelectOnly(5);
                Click(s, IDOK);
            });
            Click(e, CGruppeEditDlg::kChooseSymbol);
            Click(e, CGruppeEditDlg::kDefault);
            Click(e, IDOK);
        });
        Click(dlg, CGruppenDlg::kAdd);
        // Read after the click returned, when the editor is closed and the new entry is in the
        // list.
        afterAdd = Rows(dlg);
        // The old default becomes the default again through the menu command.
        SelectRow(dlg, "Standardgruppe");
        // Sends the menu's command directly, without opening the menu.
        dlg->SendMessage(WM_COMMAND, CGruppenDlg::kMenuDefault, 0);
        afterDefault = Rows(dlg);
        // Deleting the default leaves no bold row.
        answers = {IDOK};
        Click(dlg, CGruppenDlg::kDelete);
        afterDelete = Rows(dlg);
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(groups.ShowListDialog(&mainWnd));
    EXPECT_TRUE(editDisabledWithout);
    EXPECT_EQ(rateLabel1, "MwSt. 7%");
    EXPECT_EQ(rateLabel2, "MwSt. 19%");
    EXPECT_EQ(account0, ""); // 0 shows as nothing
    // Rows are sorted by name, so the new group comes first although its index is 1.
    EXPECT_EQ(afterAdd, (std::vector<std::string>{"<b>B\xFCro", "Standardgruppe"}));
    EXPECT_EQ(afterDefault, (std::vector<std::string>{"B\xFCro", "<b>Standardgruppe"}));
    EXPECT_EQ(afterDelete, std::vector<std::string>{"B\xFCro"});
    ASSERT_TRUE(groups.Save());
    // Loading again replaces what is in memory, so the checks below see only what the file kept.
    ASSERT_TRUE(groups.Load());
    // Deleting leaves a gap: index 0 is free and the added group stays at 1, so an index stored
    // elsewhere keeps its meaning.
    EXPECT_FALSE(groups.Exists(0));
    EXPECT_EQ(groups.m_default, 1); // the default moved to the first entry read
    EXPECT_EQ(groups.GetName(1), "B\xFC"
                                 "ro");
    EXPECT_EQ(groups.GetSymbol(1), 5);
    EXPECT_EQ(groups.GetAccount(1, 1), 4400u);
    EXPECT_EQ(groups.GetAccount(1, 2), 49u); // the field took the digits only
}

TEST_F(GroupTest, FullListsAndAnEmptyNameAreRefused) {
    CZahlarten& methods = GetZahlarten();
    ASSERT_TRUE(methods.Load());
    // Fills every slot, which leaves Add no free index.
    for (int i = 0; i < CGruppen::kMax; ++i) {
        CString name;
        name.Format("Zahlart %03d", i);
        methods.SetEntry(i, name, -1);
    }
    Inside([&] {
        auto* dlg = OpenDialog<CGruppenDlg>();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetList()->GetItemCount(), CGruppen::kMax);
        // Add must refuse with a box before any editor opens; an open editor would hold up this
        // click.
        Click(dlg, CGruppenDlg::kAdd);
        Click(dlg, IDOK);
    });
    // The result is false although OK was clicked, so it does not simply repeat the button.
    EXPECT_FALSE(methods.ShowListDialog(&mainWnd));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Maximale Gruppen erreicht"), std::string::npos);

    boxes.clear();
    ASSERT_TRUE(methods.Load()); // back to the eleven defaults
    bool stayed = false;
    WhenOpen<CGruppeEditDlg>([&](CGruppeEditDlg* e) {
        // The first OK comes with an empty name and must leave the editor open with one message;
        // the second has a name and closes it.
        Click(e, IDOK);
        PumpEvents();
        stayed = ::IsWindowVisible(e->m_hWnd);
        Type(e, CGruppeEditDlg::kName, "Wechsel");
        Click(e, IDOK);
    });
    const int added = methods.AddEntry(&mainWnd);
    // The defaults take indexes 0 to 10, so the first free one is 11, the same value as their
    // count.
    EXPECT_EQ(added, CZahlarten::kDefaultCount);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Name fehlt"), std::string::npos);
    EXPECT_EQ(methods.GetName(added), "Wechsel");
}

// A new data folder's payment methods carry the names of the user's language: with a language
// file loaded, each of the eleven defaults is its German name's translation there (so none is
// left German where the file translates it), and the file written by a save keeps them.
TEST_F(GroupTest, DefaultPaymentMethodsInTheUsersLanguage) {
    const struct {
        const char* file;
        int language;
        const char* cash;
    } cases[] = {{"nl", 1, "Contant"},
                 {"com", 2, "Cash"},
                 {"fr", 3,
                  "Esp\xE8"
                  "ces"},
                 {"es", 4, "Efectivo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Needs ZULAUF_SOURCE_DIR to point at the source tree, since the shipped language files
        // are read from there. A file that cannot be opened gives empty text and stops at the
        // parse check below.
        std::ifstream in(std::string(std::getenv("ZULAUF_SOURCE_DIR")) + "/resources/lang/lang_zulauf3_" +
                             c.file + ".ini",
                         std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        CTranslationTable& table = GetTranslationTable();
        // Removes the previous language first, so a text this file lacks cannot be answered by the
        // one before.
        table.Clear();
        ASSERT_GT(ParseLanguageFile(table, bytes.str(), c.language), 0);
        // The table was filled by hand here, so its loaded mark is set by hand too.
        table.m_loaded = 1;
        SetCurrentLanguage(c.language);
        // Without a saved file Load has to create the defaults; a file from the previous language
        // would bring back its names.
        std::remove(GetDataFilePath("zahlarten.txt").GetString());
        CZahlarten methods;
        ASSERT_TRUE(methods.Load());
        EXPECT_EQ(methods.GetName(0), c.cash);
        for (int i = 0; i < CZahlarten::kDefaultCount; ++i) {
            const CString translated = TranslateText(table, CZahlarten::DefaultName(i), c.language);
            EXPECT_EQ(methods.GetName(i), translated) << i;
            // Equal to the German name means untranslated, which is accepted only for the brand
            // name, the same in all these languages.
            EXPECT_TRUE(translated != CZahlarten::DefaultName(i) || CString("PayPal") == translated) << i;
        }
        ASSERT_TRUE(methods.Save());
        // A second object reads the file, so the names cannot come from memory.
        CZahlarten reloaded;
        ASSERT_TRUE(reloaded.Load());
        EXPECT_EQ(reloaded.GetName(1), methods.GetName(1));
    }
    // Language and table are shared by the whole process, so later tests need them put back.
    SetCurrentLanguage(0);
    InitTranslationTable();
    std::remove(GetDataFilePath("zahlarten.txt").GetString());
}

TEST_F(GroupTest, SymbolPickerOffersTheStripAndNeedsAChoice) {
    struct Case {
        const char* name;
        int bitmap, current, count;
    } cases[] = {
        {"the 32-pixel strip", 264, 12, 64},
        {"a strip that does not load", 9999, -1, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        CSymbolDlg dlg(&mainWnd);
        dlg.Symbol = c.current;
        dlg.SymbolBitmapId = c.bitmap;
        // -2 is no valid answer, so a step that never ran is not mistaken for "nothing selected",
        // which is -1.
        int count = -1, selected = -2;
        bool stayed = false;
        CString first;
        Inside([&] {
            count = dlg.m_list.GetItemCount();
            first = dlg.m_list.GetCellText(0, 0);
            int position = -1;
            selected = dlg.m_list.GetNextSelected(&position);
            // State 0 under the selected mask takes the selection away. Row 0 stands in when
            // nothing is selected, so the first OK always comes without a choice.
            dlg.m_list.SetItemState(selected < 0 ? 0 : selected, 0, LVIS_SELECTED);
            Click(&dlg, IDOK);
            PumpEvents();
            stayed = ::IsWindowVisible(dlg.m_hWnd);
            dlg.m_list.SelectOnly(3);
            // With row 3 selected the second OK closes the dialog, so the single box comes from
            // the first.
            Click(&dlg, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(first, "Symbol 1");
        EXPECT_EQ(selected, c.current);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Symbol w\xE4hlen"), std::string::npos);
        EXPECT_EQ(dlg.Symbol, 3);
    }
}

TEST_F(GroupTest, EInvoiceGroupOptionWritesBackOnlyAnExistingGroup) {
    CZulaufgruppen& groups = GetZulaufgruppen();
    // Together with "Standardgruppe" at 0 this makes two groups, so the drop-down holds items 0
    // and 1 and the new-group item last.
    groups.SetEntry(1, "Wareneingang", 3);
    ASSERT_TRUE(groups.Save());
    struct Case {
        const char* name;
        // Group in the settings before the dialog opens; 77 belongs to no group and must survive
        // an OK without a choice.
        int stored;
        int pick;          // item to choose, -1 none, 400 the new-group item
        bool cancelEditor; // for the new-group item
        int shownItem;     // selection when the dialog opened
        int written;       // "XRechnungGroup" afterwards
    } cases[] = {
        {"an existing group is taken", 0, 1, false, 0, 1},
        {"a stale group selects nothing and stays", 77, -1, false, -1, 77},
        {"new group cancelled keeps the choice", 1, 400, true, 1, 1},
        {"new group made and chosen", 1, 400, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStammdaten().SetXRechnungGroup(c.stored);
        int shown = -2;
        Inside([&] {
            auto* dlg = OpenDialog<XRechnungOptionDlg>();
            ASSERT_NE(dlg, nullptr);
            auto* drop = dynamic_cast<XDropDownCtrl*>(dlg->GetDlgItem(XRechnungOptionDlg::kGroup));
            ASSERT_NE(drop, nullptr);
            shown = drop->GetCurSel();
            // 400 is only a marker in the table; the real position of the item is its place at the
            // end of the list.
            if (c.pick == 400) {
                WhenOpen<CZulaufGruppeEditDlg>([&](CZulaufGruppeEditDlg* e) {
                    if (c.cancelEditor) return Click(e, IDCANCEL);
                    Type(e, CGruppeEditDlg::kName, "Neu aus E-Rechnung");
                    Click(e, IDOK);
                });
                drop->SetCurSel(drop->m_items.GetCount() - 1);
                // Selecting from code alone does not open the editor, so the command that follows
                // a user's choice is sent as well.
                dlg->SendMessage(WM_COMMAND, XRechnungOptionDlg::kGroup, 0);
            } else if (c.pick >= 0) {
                drop->SetCurSel(c.pick);
            }
            Click(dlg, IDOK);
        });
        // True in every case, even where the choice did not change.
        EXPECT_TRUE(XRechnungOptionDlg::RunAndStore(&mainWnd));
        EXPECT_EQ(shown, c.shownItem);
        // The last case expects index 2, which also shows that the editor cancelled in the case
        // before left no group behind.
        EXPECT_EQ(CStammdaten().GetXRechnungGroup(), c.written);
    }
    // With 399 groups the new-group item is no longer offered.
    for (int i = 0; i < 399; ++i) {
        CString name;
        name.Format("Gruppe %03d", i);
        groups.SetEntry(i, name, -1);
    }
    XRechnungOptionDlg dlg(&mainWnd);
    int items = -1;
    Inside([&] {
        items = dynamic_cast<XDropDownCtrl*>(dlg.GetDlgItem(XRechnungOptionDlg::kGroup))->m_items.GetCount();
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    // One item for each group and none extra; with fewer groups the count would be one higher.
    EXPECT_EQ(items, 399);
}

TEST_F(GroupTest, TheEInvoiceOptionsTakeTheServicesAddressOnlyWithHttps) {
    // Typed into the field and confirmed with Enter: an address that is not https is refused
    // with the dialog open, blanks around one that is are dropped, and an emptied field stores
    // no service.
    const struct {
        const char* typed;
        bool refused;
        const char* stored;
    } cases[] = {
        {"http://rechnung.example", true, ""},
        {"  https://rechnung.example/  ", false, "https://rechnung.example/"},
        {"", false, ""},
    };
    QImage picture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        bool refusedOpen = false;
        Inside([&] {
            auto* dlg = OpenDialog<XRechnungOptionDlg>();
            ASSERT_NE(dlg, nullptr);
            QLineEdit* line = LineOf(dlg, XRechnungOptionDlg::kService);
            ASSERT_NE(line, nullptr);
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            // Deleted explicitly, because the last case types nothing and would otherwise leave
            // the old address in the field.
            QTest::keyClick(line, Qt::Key_Delete);
            QTest::keyClicks(line, QString::fromLatin1(c.typed));
            // Taken once, in the first case, before Enter can close the dialog.
            if (picture.isNull()) picture = platform::win::FrameWidgetOf(dlg->m_hWnd)->grab().toImage();
            QTest::keyClick(line, Qt::Key_Return);
            PumpEvents();
            refusedOpen = ::IsWindow(dlg->m_hWnd) && ::IsWindowVisible(dlg->m_hWnd);
            // Cancelling ends the refused dialog, which is why RunAndStore gives false for that
            // case.
            if (refusedOpen) Click(dlg, IDCANCEL);
        });
        EXPECT_EQ(XRechnungOptionDlg::RunAndStore(&mainWnd), !c.refused);
        EXPECT_EQ(refusedOpen, c.refused);
        EXPECT_EQ(Shown("https://"), c.refused);
        if (!c.refused) {
            // The emptied field follows the case that stored an address, so an empty result shows
            // that the old one was really removed.
            EXPECT_EQ(CStammdaten().GetXRechnungService(), c.stored);
        }
    }
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(PicturePath("e-rechnung-optionen.png")));
}

TEST_F(GroupTest, PictureOfTheListDialog) {
    CZahlarten& methods = GetZahlarten();
    ASSERT_TRUE(methods.Load());
    QImage picture;
    Inside([&] {
        auto* dlg = OpenDialog<CGruppenDlg>();
        ASSERT_NE(dlg, nullptr);
        dlg->GetList()->SelectOnly(2);
        // Paints the new selection at once, so the picture does not show the state before it.
        dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpEvents();
        picture = platform::win::FrameWidgetOf(dlg->m_hWnd)->grab().toImage();
        Click(dlg, IDOK);
    });
    methods.ShowListDialog(&mainWnd);
    // The picture stays null if the step never reached the grab, so an empty file is not saved as
    // a success.
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(PicturePath("zahlarten.png")));
}

} // namespace
