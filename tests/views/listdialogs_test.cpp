// The customising, font-size and search dialogs driven through the window layer: from the
// page's commands where the page opens them, and the main frame's hooks.
#include "listpage_fixture.h"

#include "app/mainframe.h"
#include "entry/spalteanpassendlg.h"
#include "ui/newcheckbox.h"
#include "views/listdefinitiondlg.h"
#include "views/listfontsizedlg.h"
#include "views/suchendlg.h"

#include <QImage>

namespace {

// Drives the dialogs the way a user would, with clicks and typed text, and checks what they leave
// behind. A test first hands Inside a lambda and then sends the page command or calls DoModal,
// which blocks until the dialog closes; the lambda runs while it is open and has to close it.
// Results are checked afterwards in the settings, the page's list or the dialog's members. CheckOf
// gives -1 if the control is not a CNewCheckBox, so a wrong id cannot pass for an unticked box.
int CheckOf(CWnd* dlg, int id) {
    auto* box = dynamic_cast<CNewCheckBox*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg->m_hWnd, id)));
    return box ? box->m_checkState : -1;
}

QImage PictureOf(CWnd* dlg) {
    return platform::win::FrameWidgetOf(dlg->m_hWnd)->grab().toImage();
}

// Sends a real mouse click to the middle of the row's check square, so the list's own hit testing
// takes part.
void ClickCheckSquare(CNewListCtrl5& list, int row) {
    RECT square{};
    ASSERT_TRUE(list.GetCheckSquare5(row, &square));
    QWidget* w = platform::win::ClientWidgetOf(list.m_hWnd);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier,
                      QPoint((square.left + square.right) / 2, (square.top + square.bottom) / 2));
    PumpEvents();
}

class ListDialogsTest : public ListPageTest {
protected:
    void SetUp() override {
        ListPageTest::SetUp();
        // The page needs at least one open invoice; the store is ready only after the base SetUp.
        Store({"R1", D(1, 12, 2026), D(20, 12, 2026), 100});
    }
};

TEST_F(ListDialogsTest, UncheckingAColumnIsStoredAndApplied) {
    Open(0);
    // List definitions count from 1, so page mode 0 uses number 1.
    const CString before = CStammdaten().GetListDef(1);
    // Stays false if the dialog never opens, which the check after the command then reports.
    bool sawRows = false;
    Inside([&] {
        auto* dlg = OpenDialog<CListDefinitionDlg>();
        ASSERT_NE(dlg, nullptr);
        sawRows = dlg->m_list.GetItemCount() == 21 && dlg->m_list.GetCheck(4) == 1 &&
                  dlg->m_list.GetItemText(4, 1) == "15 Zeichen";
        EXPECT_TRUE(PictureOf(dlg).save(PicturePath("liste-anpassen.png")));
        ClickCheckSquare(dlg->m_list, 4); // the text column
        Click(dlg, IDOK);
    });
    Command(32804);
    EXPECT_TRUE(sawRows);
    EXPECT_NE(CStammdaten().GetListDef(1), before);
    // The stored text starts with the ids of the visible columns up to the bar, 18 characters
    // here; id 4 is gone.
    EXPECT_EQ(CStammdaten().GetListDef(1).Left(18), "0,1,3,12,13,14,20|");
    EXPECT_EQ(List().GetColumnCount(), 7);
    // A hidden column has position -1.
    EXPECT_EQ(List().GetColumnPosition(4), -1);
}

TEST_F(ListDialogsTest, OkWithoutChangesStoresNothing) {
    Open(0);
    Inside([&] { Click(OpenDialog<CListDefinitionDlg>(), IDOK); });
    Command(32804);
    EXPECT_EQ(CStammdaten().GetListDef(1), "") << "nothing stored";

    // The same rule without the page: the caller fills the arrays up to m_nCount and reads
    // m_bChanged after OK.
    CListDefinitionDlg dlg(&mainWnd);
    dlg.m_nCount = 2;
    dlg.m_names[0] = "Datum", dlg.m_names[1] = "Nummer";
    dlg.m_visible[0] = 1;
    dlg.m_widths[0] = dlg.m_widths[1] = 12;
    Inside([&] { Click(OpenDialog<CListDefinitionDlg>(), IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bChanged, 0);
}

TEST_F(ListDialogsTest, AnEditedWidthShowsAtOnceAndTakesEffectAfterOk) {
    CListDefinitionDlg dlg(&mainWnd);
    dlg.m_nCount = 2;
    dlg.m_names[0] = "Datum", dlg.m_names[1] = "Nummer";
    dlg.m_visible[0] = dlg.m_visible[1] = 1;
    dlg.m_widths[0] = dlg.m_widths[1] = 12;
    CString shown;
    bool editEnabledWithoutSelection = true;
    Inside([&] {
        auto* d = OpenDialog<CListDefinitionDlg>();
        ASSERT_NE(d, nullptr);
        // With no row selected there is nothing to edit, so the button must be disabled.
        editEnabledWithoutSelection = d->GetDlgItem(kListDefinitionEdit)->IsWindowEnabled();
        d->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        // Lets the dialog react to the selection and enable the button before it is clicked.
        PumpEvents();
        // The inner lambda has to be waiting before the edit button is clicked, since that click
        // returns only when the width dialog is closed.
        Inside([&] {
            auto* column = OpenDialog<CSpalteAnpassenDlg>();
            ASSERT_NE(column, nullptr);
            Type(column, kSpalteWidthEdit, "20");
            Click(column, IDOK);
        });
        Click(d, kListDefinitionEdit);
        // Read while the outer dialog is still open: the new width shows before OK.
        shown = d->m_list.GetItemText(1, 1);
        EXPECT_EQ(d->m_widths[1], 20);
        Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(editEnabledWithoutSelection);
    EXPECT_EQ(shown, "20 Zeichen");
    EXPECT_EQ(dlg.m_bChanged, 1);
    EXPECT_EQ(dlg.m_widths[1], 20);
}

TEST_F(ListDialogsTest, FontSizeBoxesAreExclusive) {
    CListFontSizeDlg dlg(&mainWnd);
    // Size 10 ticks the normal box; choosing the large one gives 11.
    dlg.m_nSize = 10;
    std::vector<int> ticked;
    Inside([&] {
        auto* d = OpenDialog<CListFontSizeDlg>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(CheckOf(d, kListFontSizeNormal), 1);
        Click(d, kListFontSizeLarge);
        PumpEvents();
        // Read in the order small, normal, large, so {0, 0, 1} means that only the clicked box is
        // ticked.
        for (int id : {kListFontSizeSmall, kListFontSizeNormal, kListFontSizeLarge})
            ticked.push_back(CheckOf(d, id));
        EXPECT_TRUE(PictureOf(d).save(PicturePath("liste-schriftgroesse.png")));
        Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ticked, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(dlg.m_nSize, 11);
}

TEST_F(ListDialogsTest, SearchFromThePageSwitchesToSearchModeAnEmptyTermFindsAll) {
    // Dated in November and fully paid, so the open list leaves it out and only a search can bring
    // it up.
    Store({"R2", D(2, 11, 2026), D(20, 12, 2026), 200, 200, 0, {}, 0, "Miete"});
    Open(0);
    ASSERT_EQ(Rows(), std::vector<std::string>{"R1"});
    Inside([&] {
        auto* d = OpenDialog<CSuchenDlg>();
        ASSERT_NE(d, nullptr);
        Type(d, kSuchenEdit, "miete");
        EXPECT_TRUE(PictureOf(d).save(PicturePath("liste-suchen.png")));
        Click(d, IDOK);
    });
    Command(32822);
    EXPECT_EQ(ListPageMode(), 2);
    EXPECT_EQ(SearchText(), "miete");
    EXPECT_EQ(Rows(), std::vector<std::string>{"R2"});

    // The main frame's hook runs the same dialog; an empty term is accepted.
    CString term = "alt";
    Inside([&] {
        auto* d = OpenDialog<CSuchenDlg>();
        ASSERT_NE(d, nullptr);
        d->SetDlgItemText(kSuchenEdit, "");
        Click(d, IDOK);
    });
    // The term goes in as "alt" and must come back empty with a true result, so an empty term is
    // not taken for Cancel.
    EXPECT_TRUE(GetMainFrameDialogs().search(&mainWnd, term));
    EXPECT_EQ(term, "");
}

} // namespace
