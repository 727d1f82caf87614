/*
 * Checks how a page inside the main frame lays out its controls and answers its commands. The
 * fixture puts a ProbePage into the child frame, and by the end of that set-up the page has filled
 * a layout table whose entry 0 holds the template and whose later entries hold the controls. The
 * layout tests resize the page and compare the controls' real places with that table. The command
 * tests call the page's handlers directly or send it messages, with small CCmdUI probes to catch
 * the answers. The colour test at the end needs no window, only the global theme table.
 */
#include "frame_fixture.h"

#include "platform/win/listview_types.h"

namespace {

// The result is in the page's client coordinates, the same ones the layout table uses. A RECT is
// passed to MapWindowPoints as two points, hence the count of 2.
CRect PlaceOf(CWnd* page, int id) {
    CRect rc;
    HWND control = ::GetDlgItem(page->m_hWnd, id);
    ::GetWindowRect(control, &rc);
    ::MapWindowPoints(nullptr, page->m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

class PageBaseTest : public FrameFixture {
protected:
    // Handed to the child frame in SetUp; this class never deletes it.
    ProbePage* page = nullptr;
    void SetUp() override {
        FrameFixture::SetUp();
        page = new ProbePage;
        ASSERT_TRUE(child->SetPage(page, ""));
    }
    // The search starts at 1 because entry 0 describes the template, not a control. An unknown id
    // gives a zeroed entry.
    const PageLayoutEntry& Captured(int id) {
        for (int i = 1; i < page->m_nLayoutCount; ++i)
            if (page->m_layout[i].id == id) return page->m_layout[i];
        static PageLayoutEntry none{};
        return none;
    }
    void Resize(int w, int h) { page->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE); }
};

TEST_F(PageBaseTest, CapturesTheTemplateSizeOnceWithControlKinds) {
    EXPECT_EQ(page->m_layout[0].id, IDD_TEST_PAGE);
    // The template's own entry plus its four controls.
    EXPECT_EQ(page->m_nLayoutCount, 5);
    EXPECT_EQ(Captured(IDC_TEST_PAGE_COMBO).isCombo, 1);
    EXPECT_EQ(Captured(IDC_TEST_PAGE_PICTURE).isBitmapStatic, 1);
    // The sum is 0 only if both flags are 0, so the edit counts as neither special kind.
    EXPECT_EQ(Captured(IDC_TEST_PAGE_EDIT).isCombo + Captured(IDC_TEST_PAGE_EDIT).isBitmapStatic, 0);
}

TEST_F(PageBaseTest, ControlsKeepTheirProportionsExceptComboHeightsAndBitmaps) {
    const RECT base = page->m_layout[0].rect;
    int w = base.right - base.left, h = base.bottom - base.top;
    // The two factors differ so that a mix-up of width and height would show: a left edge of 10
    // must become 20, a top edge of 10 must become 30.
    Resize(2 * w, 3 * h);
    for (int id : {IDC_TEST_PAGE_EDIT, IDC_TEST_PAGE_COMBO, IDC_TEST_PAGE_PICTURE, IDC_TEST_PAGE_LIST}) {
        const PageLayoutEntry& e = Captured(id);
        CRect now = PlaceOf(page, id);
        int cw = e.rect.right - e.rect.left, ch = e.rect.bottom - e.rect.top;
        EXPECT_EQ(now.left, e.rect.left * 2) << id;
        EXPECT_EQ(now.top, e.rect.top * 3) << id;
        EXPECT_EQ(now.Width(), e.isBitmapStatic ? cw : 2 * cw) << id;
        // Combos keep only their height and still widen with the page; bitmap statics keep both
        // sizes and merely move.
        EXPECT_EQ(now.Height(), e.isBitmapStatic || e.isCombo ? ch : 3 * ch) << id;
    }
}

TEST_F(PageBaseTest, RepeatedResizingComputesFromTheCapturedTable) {
    const RECT base = page->m_layout[0].rect;
    int w = base.right - base.left, h = base.bottom - base.top;
    CRect edit(Captured(IDC_TEST_PAGE_EDIT).rect);
    // The fractions leave remainders. For a width of 100 the steps are 233, 29 and 100; if each
    // step started from the places left by the one before, the rounding losses would add up and
    // the edit would not return exactly to its first place.
    Resize(w * 7 / 3, h * 5 / 3);
    Resize(w * 2 / 7 + 1, h * 3 / 7 + 1);
    Resize(w, h);
    EXPECT_EQ(PlaceOf(page, IDC_TEST_PAGE_EDIT), edit);
    // A zero width or height moves nothing.
    Resize(0, h * 2);
    EXPECT_EQ(PlaceOf(page, IDC_TEST_PAGE_EDIT), edit);
}

TEST_F(PageBaseTest, OnlyTheFirst199ControlsKeepTheirProportions) {
    // Each added control gets its index as its left edge, so its place alone tells whether it
    // moved. With the template's four there are now 250 controls, more than the table takes.
    for (int i = 0; i < 246; ++i)
        ::CreateWindowEx(0, "Static", "", WS_CHILD, i, 0, 2, 2, page->m_hWnd,
                         reinterpret_cast<HMENU>(intptr_t(3000 + i)), nullptr, nullptr);
    // The table was filled before these controls existed, so it has to be captured again.
    page->CaptureLayout(IDD_TEST_PAGE);
    EXPECT_EQ(page->m_nLayoutCount, kMaxLayoutEntries);
    const RECT base = page->m_layout[0].rect;
    // Only the width changes, so a control in the table doubles its left edge: 194 becomes 388,
    // while the first one left out stays at 195.
    Resize(2 * (base.right - base.left), base.bottom - base.top);
    // 4 template controls + 195 added ones are taken: 3000 + 194 moves, 3000 + 195 does not.
    EXPECT_EQ(PlaceOf(page, 3000 + 194).left, 2 * 194);
    EXPECT_EQ(PlaceOf(page, 3000 + 195).left, 195);
}

TEST_F(PageBaseTest, EnterAndEscapeDoNotClosePage) {
    page->SendMessage(WM_COMMAND, IDOK, 0);
    page->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // SendMessage returns after the handler has run; pumping also lets posted messages act before
    // the page is checked.
    PumpEvents();
    EXPECT_TRUE(::IsWindow(page->m_hWnd));
    EXPECT_TRUE(page->IsWindowVisible());
}

TEST_F(PageBaseTest, CommandMenuKeepsOneEntryPerCommand) {
    page->SetCommandMenu(32806, 160);
    page->SetCommandMenu(32783, 161);
    page->SetCommandMenu(32806, 162);
    ASSERT_EQ(page->m_dropCommands.GetSize(), 2);
    EXPECT_EQ(page->m_dropCommands[0], 32806u); // replaced in place
    EXPECT_EQ(page->m_dropMenus[0], 162u);
    EXPECT_EQ(page->m_dropCommands[1], 32783u);
    EXPECT_EQ(page->m_dropMenus[1], 161u);
}

TEST_F(PageBaseTest, YearCommandsCountBackFromNextYear) {
    page->m_nSelectedYear = 2026;
    page->m_nLastYear = 2027;
    // Counted back from 53316, which is the last year: 53308 is 8 lower, so 2027 - 8 = 2019. The
    // run ends at 53308. The place below it, 2018, belongs to 53306, and 53307 gives 0 like 53317
    // beyond the end.
    struct Case {
        UINT command;
        int year;
    } cases[] = {{53306, 2018}, {53307, 0},    {53308, 2019}, {53312, 2023},
                 {53315, 2026}, {53316, 2027}, {53317, 0}};
    for (const Case& c : cases) EXPECT_EQ(page->GetYearOfCommand(c.command), c.year) << c.command;

    struct Probe : CCmdUI {
        BOOL enabled = FALSE;
        // Starts at -1, so a handler that never calls SetCheck is not mistaken for one that clears
        // the check.
        int checked = -1;
        void Enable(BOOL on) override { enabled = on; }
        void SetCheck(int check) override { checked = check; }
    };
    for (UINT command : {53306u, 53315u}) {
        Probe probe;
        probe.m_nID = command;
        EXPECT_TRUE(page->OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &probe, nullptr));
        EXPECT_TRUE(probe.enabled);
        // 53315 stands for 2026, the selected year, and so gets the check; 53306 stands for 2018
        // and must be cleared.
        EXPECT_EQ(probe.checked, command == 53315u ? 1 : 0);
    }
}

TEST_F(PageBaseTest, SelectionCommandsFollowTheListSelection) {
    HWND list = ::GetDlgItem(page->m_hWnd, IDC_TEST_PAGE_LIST);
    page->m_hSelectionList = list;
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    ::SendMessage(list, LVM_INSERTCOLUMN, 0, LPARAM(&column));
    for (int i = 0; i < 3; ++i) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>("Zeile");
        ::SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
    }
    struct Probe : CCmdUI {
        // Starts as TRUE so that the first expectation proves the handler switched the command
        // off.
        BOOL enabled = TRUE;
        void Enable(BOOL on) override { enabled = on; }
    } probe;
    page->OnUpdateNeedsSelection(&probe);
    EXPECT_FALSE(probe.enabled);
    LVITEM state{};
    // The mask limits the change to the selection bit; the row is the 2 passed as WPARAM below,
    // the last of the three.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendMessage(list, LVM_SETITEMSTATE, 2, LPARAM(&state));
    page->OnUpdateNeedsSelection(&probe);
    EXPECT_TRUE(probe.enabled);
}

TEST(PageBaseColours, PagesTakeTheirFourColoursFromThePageEntries) {
    InitThemeColors();
    g_themeColors[53] = 0x112233;
    g_themeColors[0] = 0x445566;
    g_themeColors[2] = 0x778899;
    g_themeColors[1] = 0xAABBCC;
    // Made after the table is changed and without a window, so the colours must be taken in the
    // constructor.
    CMainChildDlg page;
    EXPECT_EQ(page.m_crOuterBack, 0x112233u);
    EXPECT_EQ(page.m_crFrameBack, 0x445566u);
    EXPECT_EQ(page.m_crFrameBorder, 0x778899u);
    EXPECT_EQ(page.m_crFrameText, 0xAABBCCu);
    EXPECT_EQ(page.m_bEmbedded, 1);
    // The theme table is global; this puts its normal colours back for the tests that follow.
    InitThemeColors();
}

} // namespace
