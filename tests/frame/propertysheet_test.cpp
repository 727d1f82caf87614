// The property sheet: its title, the owner-drawn strip and caption over the hidden tab row,
// pages made when first shown, a refused page change, OK and Cancel; the left tab strip's
// clicks; the library's own options page.
#include "frame/lefttabctrl.h"
#include "frame/newpropertysheet.h"
#include "frame/unioptiondlg.h"
#include "tests/resources/testresource.h"
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/window_fixture.h"
#include "ui/optionctrl.h"

#include <QTimer>

#include <string>
#include <vector>

namespace {

// Counts how often the sheet asks to leave the page and how often it confirms it. With `refuse`
// set the page vetoes leaving, and the attempt is still counted.
class TestPage : public CBgPropertyPage {
public:
    explicit TestPage(UINT id) : CBgPropertyPage(id) {}
    BOOL OnKillActive() override {
        ++leaves;
        return refuse ? FALSE : CBgPropertyPage::OnKillActive();
    }
    void OnOK() override { ++oks; }
    bool refuse = false;
    int leaves = 0, oks = 0;
};

class SheetTest : public DialogFixture {
protected:
    // The sheet is given the addresses of these pages. Members are destroyed in reverse order, so
    // declaring the pages first keeps them alive until the sheet is gone.
    TestPage one{IDD_TEST_SHEETPAGE1}, two{IDD_TEST_SHEETPAGE2};
    CNewPropertySheet sheet{0, &mainWnd};
    void SetUp() override {
        DialogFixture::SetUp();
        sheet.AddPage(&one);
        sheet.AddPage(&two);
    }
    // Runs the sheet; `inside` runs in its modal loop and ends it.
    INT_PTR Run(std::function<void()> inside) {
        // DoModal blocks, so the steps must be queued before it. The zero timer fires once an
        // event loop runs, which is the sheet's own; `inside` has to end the sheet or DoModal does
        // not return.
        QTimer::singleShot(0, [inside] { inside(); });
        return sheet.DoModal();
    }
    // Clicks the middle of a tab through real Qt mouse events, using the rectangles the strip
    // keeps for its tabs. The callers pump events before their first click.
    void ClickTab(int index) {
        const RECT r = sheet.m_topTabs.m_tabRects[index];
        QWidget* w = platform::win::ClientWidgetOf(sheet.m_topTabs.m_hWnd);
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt reports the buttons still held after the event, so the release names the left
            // button as its cause but none as down.
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        }
        PumpEvents();
    }
    static std::string Text(CWnd* wnd) {
        CString text;
        wnd->GetWindowText(text);
        return text.GetString();
    }
};

TEST_F(SheetTest, StripCaptionAndPagesMadeWhenFirstShown) {
    INT_PTR result = Run([&] {
        PumpEvents();
        EXPECT_EQ(Text(&sheet), "Programmoptionen");
        EXPECT_FALSE(sheet.GetTabControl()->IsWindowVisible());
        EXPECT_EQ(Text(&sheet.m_topTabs), "Eins|Zwei");
        EXPECT_EQ(Text(&sheet.m_caption), "Eins");
        EXPECT_EQ(sheet.GetDlgItem(kSheetApplyButtonId), nullptr) << "no Apply button";
        EXPECT_NE(one.m_hWnd, nullptr);
        EXPECT_EQ(two.m_hWnd, nullptr) << "a page is made when it is first shown";
        // The strip spans the sheet between the caption band and the page.
        CRect strip, page;
        sheet.m_topTabs.GetWindowRect(&strip);
        one.GetWindowRect(&page);
        // Both rectangles are in screen coordinates and can be compared directly.
        EXPECT_LE(strip.bottom, page.top);

        ClickTab(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        ASSERT_NE(two.m_hWnd, nullptr);
        EXPECT_TRUE(two.IsWindowVisible());
        EXPECT_FALSE(one.IsWindowVisible());
        EXPECT_EQ(Text(&sheet.m_caption), "Zwei");
        CRect second;
        two.GetWindowRect(&second);
        EXPECT_EQ(second.TopLeft(), page.TopLeft()) << "every page stands in the same place";
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    // Left once, by the click on the second tab. The OK command then asks only the page showing,
    // so `two` also stands at 1.
    EXPECT_EQ(one.leaves, 1);
    EXPECT_EQ(two.leaves, 1) << "OK asks the active page first";
    // Two confirmations in all, although the first page was no longer showing when OK came.
    EXPECT_EQ(one.oks + two.oks, 2);
}

TEST_F(SheetTest, ARefusedPageChangeKeepsTheStripOnTheActivePage) {
    one.refuse = true;
    INT_PTR result = Run([&] {
        PumpEvents();
        ClickTab(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // The strip must agree with the sheet after the veto, otherwise it would mark a page that
        // is not shown.
        EXPECT_EQ(sheet.m_topTabs.GetCurSel(), 0);
        EXPECT_EQ(Text(&sheet.m_caption), "Eins");
        EXPECT_EQ(two.m_hWnd, nullptr);
        sheet.SendMessage(WM_COMMAND, IDOK, 0); // refused as well: the sheet stays
        EXPECT_TRUE(sheet.IsWindowVisible());
        // Cancel ends the sheet even though the page still refuses to be left, and no OnOK runs.
        sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(one.oks, 0);
}

using LeftTabTest = ParentWindowTest<CWnd, 400, 240>;

TEST_F(LeftTabTest, ARowIsChosenByPressAndReleaseOnItAndEveryReleaseNotifies) {
    // The window text carries the row captions, parted by bars; 49330 is the id that the
    // notifications below must carry.
    HWND h = Child("Button", "Allgemein|Drucken|Bank", BS_OWNERDRAW, {0, 0, 160, 236}, 49330);
    CLeftTabCtrl strip;
    ASSERT_TRUE(strip.SubclassWindow(h));
    strip.m_topOffset = 60;
    EXPECT_EQ(strip.HitTest({20, 20}), -1) << "not measured before the first paint";
    strip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    ASSERT_EQ(strip.m_texts.GetSize(), 3);
    const int row = strip.m_rowHeight;
    ASSERT_GE(row, 40);
    // With a row height of 40 the first row starts at y = 60, so y = 21 still gives row 0, while y
    // = 180 lies past the third row and gives -1.
    EXPECT_EQ(strip.HitTest({20, 60 - row + 1}), 0) << "less than a row above the first counts as row 0";
    EXPECT_EQ(strip.HitTest({20, 60 + 3 * row}), -1);

    MessageLog log;
    // Counts over the whole log, so the totals add up from one click to the next. Only posted
    // commands count, and wParam must equal the id exactly, which means a notification code of 0.
    auto notified = [&] {
        size_t n = 0;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
            n += m.kind == platform::win::MessageKind::Posted && m.wParam == 49330;
        return n;
    };
    // The middle of each row; for a height of 40 these are y = 80, 120 and 160.
    const POINT rows[3] = {{20, 60 + row / 2}, {20, 60 + row + row / 2}, {20, 60 + 2 * row + row / 2}};
    Press(h, rows[1]);
    Release(h, rows[1]);
    Pump();
    EXPECT_EQ(strip.m_selected, 1);
    EXPECT_EQ(notified(), 1u);
    Press(h, rows[0]);
    Release(h, rows[2]);
    Pump();
    EXPECT_EQ(strip.m_selected, 1) << "a press and a release on different rows choose nothing";
    // The parent is notified even though nothing was chosen, so a notification does not prove that
    // the selection changed.
    EXPECT_EQ(notified(), 2u);
    EXPECT_EQ(strip.GetTabText(2), "Bank");
    // An index past the last row gives an empty text.
    EXPECT_EQ(strip.GetTabText(3), "");
    // The strip is a local object; it must let go of the window before it is destroyed, or later
    // messages would reach a dead object.
    strip.UnsubclassWindow();
}

// Takes only the main window from the fixture; the sheet is never run, and the page is created
// directly as a child dialog.
TEST_F(SheetTest, TheLibraryOptionsPageFindsItsTilesAndGivesThemTheirPictures) {
    CUniOptionDlg page;
    ASSERT_TRUE(page.Create(IDD_UNIOPTION, &mainWnd));
    COptionCtrl* tiles = page.GetOptionCtrl();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(page.m_nOptionCtrlId, IDC_UNIOPTION_TILES);
    EXPECT_EQ(tiles->m_stripId, UINT(GetThemeValue(ThemeValue::OptionTiles)));
    EXPECT_EQ(tiles->m_ownFont, 1);
    EXPECT_EQ(page.m_nMenuId, UINT(IDR_UNIOPTION_MENU));
    page.DestroyWindow();
}

} // namespace
