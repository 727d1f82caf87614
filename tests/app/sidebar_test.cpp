// The program's side bar in the main window: its place beside the page, the search field with
// Enter, the manual's contents list on page 14 and its double click, the texts after a language
// change, and a picture for people to look at ("sidebar.png" in the build folder).
#include "app/mainframe.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "frame/pagestate.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/window.h"
#include "tests/app/mainframepage.h"
#include "tests/resources/testresource.h"
#include "tests/common/tempdir.h"
#include "ui/groupctrl2.h"
#include "ui/theme.h"
#include "ui/uniboxdlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

// Handling one event can post others, so several rounds are run. Nothing here waits, so a timer
// that is not yet due stays unserved.
void Pump() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A page that would take a manual page number: it records the pages it is sent to. Every page
// of the test frame is one, so only the frame's page id can keep the list from moving it.
class ManualProbe : public CMainChildDlg, public IManualContents {
public:
    explicit ManualProbe(std::vector<int>* pages) : CMainChildDlg(IDD_TEST_PAGE), m_pages(pages) {}
    void GotoPage(int page) override { m_pages->push_back(page); }
    // Borrowed from the frame that makes the page. The pages of one frame write into the same
    // vector, in the order of the calls.
    std::vector<int>* m_pages;
};

class SideBarFrame : public CMainFrame {
public:
    std::vector<int> manualPages;
    // An id from kPageCount upwards gives a null page. A lower id gives a fresh probe tied to this
    // frame's vector, so the frame has to outlive its pages.
    CMainChildDlg* CreatePage(UINT id) override {
        if (id >= kPageCount) return nullptr;
        return new ManualProbe(&manualPages);
    }
};

class SideBarTest : public ::testing::Test {
protected:
    // The build folder is noted before the working folder changes, because the picture is saved
    // there and TearDown goes back to it. Page 1 is the state the tests start from.
    void SetUp() override {
        buildFolder = std::filesystem::current_path();
        std::filesystem::create_directories(dir / "daten");
        ASSERT_EQ(0, ::chdir(dir.path().c_str()));
        ResetProgramFoldersForTest();
        // The application object is made once and not deleted. Later tests in the same process
        // find it through AfxGetApp and use it again.
        if (!AfxGetApp()) new CWinApp("test_app");
        InitThemeColors();
        SetCurrentLanguage(0);
        frame = new SideBarFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 900, 700, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = frame;
        ASSERT_TRUE(frame->ShowPage(1, FALSE));
        Pump();
        // This points at a member of the frame, so it is valid just as long as the frame lives.
        bar = &frame->m_wndSideBar;
        ASSERT_NE(bar->m_hWnd, nullptr);
    }
    // GoogleTest calls this even after a failed assertion in SetUp, so the frame may be null or
    // without a window. The working folder is left here, before the TempDir member is destroyed.
    void TearDown() override {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        Pump();
        SetCurrentLanguage(0);
        std::filesystem::current_path(buildFolder);
        ResetProgramFoldersForTest();
    }
    // Goes through screen coordinates, so that windows with different parents can be compared in
    // the client area of one of them.
    CRect RectIn(CWnd* parent, HWND wnd) const {
        CRect r;
        ::GetWindowRect(wnd, &r);
        parent->ScreenToClient(&r);
        return r;
    }
    HWND Item(int id) const { return ::GetDlgItem(bar->m_hWnd, id); }
    // The keys go to the widget that has Qt's focus or, when there is none, straight to the edit's
    // own widget. The text is added to what the field already holds, and an empty text sends
    // Return alone.
    void Type(const char* text) {
        bar->m_searchEdit.SetFocus();
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget()
                                                 : platform::win::ClientWidgetOf(bar->m_searchEdit.m_hWnd);
        if (*text) QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        Pump();
    }

    TempDir dir;
    std::filesystem::path buildFolder;
    SideBarFrame* frame = nullptr;
    CMyDlgBar* bar = nullptr;
};

TEST_F(SideBarTest, StandsLeftOfThePageWithItsListAboveTheLogo) {
    CRect client;
    frame->GetClientRect(&client);
    const CRect barRect = RectIn(frame, bar->m_hWnd);
    const CRect pageArea = RectIn(frame, frame->m_hWndMDIClient);
    EXPECT_EQ(barRect.left, 0);
    EXPECT_EQ(barRect.Width(), bar->m_sizeDefault.cx);
    EXPECT_EQ(pageArea.left, barRect.right);
    EXPECT_EQ(pageArea.top, barRect.top);
    EXPECT_EQ(pageArea.bottom, barRect.bottom);

    // Template 132 has no bottom band; the logo stands centred 15 pixels above the bottom.
    CRect barClient;
    bar->GetClientRect(&barClient);
    EXPECT_EQ(bar->m_bBottomBand, 0);
    EXPECT_TRUE(bar->m_frames.empty());
    EXPECT_EQ(bar->m_nTopBandHeight, 0);
    ASSERT_FALSE(bar->m_rcLogo.IsRectEmpty());
    EXPECT_EQ(bar->m_rcLogo.bottom, barClient.bottom - 15);
    // One pixel of difference is allowed because an odd remainder cannot be halved: a logo 151
    // wide in a bar 200 wide leaves 49, which is 24 on one side and 25 on the other.
    EXPECT_LE(std::abs(bar->m_rcLogo.left - (barClient.right - bar->m_rcLogo.right)), 1);

    // The contents list covers the group area from 20 pixels below its top and ends 100 pixels
    // above the bottom, whatever the height of the window.
    for (int height : {700, 900}) {
        frame->SetWindowPos(nullptr, 0, 0, 900, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        Pump();
        // The client area is read again after each change of size, since the expected lower edge
        // follows it: a bar 600 high wants the list to end at 500.
        bar->GetClientRect(&barClient);
        const CRect list = RectIn(bar, Item(IDC_SIDEBAR_CONTENTS));
        EXPECT_EQ(list, CRect(bar->m_rcGroup.left, bar->m_rcGroup.top + 20, bar->m_rcGroup.right,
                              barClient.bottom - 100))
            << height;
    }

    // The picture of the bar, its logo drawn in other colours than the bar's.
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // The logo's rectangle is in client coordinates and is used on this picture unchanged. That
    // counts on the client area starting at the frame widget's corner and on one picture pixel for
    // each window pixel.
    QImage shot = platform::win::FrameWidgetOf(bar->m_hWnd)->grab().toImage();
    // The path starts at the build folder because the working folder is now the temporary one,
    // which goes away with the test.
    EXPECT_TRUE(shot.save(QString::fromStdString((buildFolder / "sidebar.png").string())));
    int logoPixels = 0;
    const CRect logo = bar->m_rcLogo;
    const COLORREF back = GetThemeColor(7);
    const QColor backColor(GetRValue(back), GetGValue(back), GetBValue(back));
    for (int y = logo.top; y < logo.bottom; ++y)
        for (int x = logo.left; x < logo.right; ++x)
            if (shot.pixelColor(x, y) != backColor) ++logoPixels;
    // More than a tenth of the rectangle has to differ from the background. For a logo of 150 by
    // 60 that is more than 900 of 9000 pixels, so a few stray ones do not pass for a drawn logo.
    EXPECT_GT(logoPixels, logo.Width() * logo.Height() / 10);
}

TEST_F(SideBarTest, EnterInTheSearchFieldSearchesOnlyWithAText) {
    // The button's state is refreshed by the idle update and not by the typing, so the message is
    // sent before the state is read.
    auto goEnabled = [&] {
        bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        return ::IsWindowEnabled(Item(IDC_SIDEBAR_GO)) != 0;
    };
    // An old text is put in first. If Return in the empty field started a search, this value would
    // be overwritten and the page would change.
    SearchText() = "alt";
    Type("");
    EXPECT_EQ(frame->GetCurrentPage(), 1u);
    EXPECT_EQ(SearchText(), "alt");
    EXPECT_FALSE(goEnabled());
    // Controls without a command handler keep their state in the idle update.
    EXPECT_TRUE(::IsWindowEnabled(bar->m_searchEdit.m_hWnd));

    // With a text, Return copies it to the shared search text, sets the list mode to 2 and opens
    // page 3.
    Type("Huber");
    EXPECT_EQ(bar->GetSearchText(), "Huber");
    EXPECT_EQ(frame->GetCurrentPage(), 3u);
    EXPECT_EQ(SearchText(), "Huber");
    EXPECT_EQ(ListPageMode(), 2);
    EXPECT_TRUE(goEnabled());

    // "LOS" sends the same command.
    frame->ShowPage(2, FALSE);
    ::SendMessage(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SIDEBAR_GO, BN_CLICKED),
                  LPARAM(Item(IDC_SIDEBAR_GO)));
    // Page 2 was shown in between, so page 3 can only come from the button's command.
    EXPECT_EQ(frame->GetCurrentPage(), 3u);
}

TEST_F(SideBarTest, ContentsListOnlyOnTheManualPage) {
    CNewListCtrl2* list = bar->GetContentsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumnCaption(0), "Inhalt");
    EXPECT_EQ(list->GetColumnCaption(1), "Seite");
    EXPECT_EQ(list->GetStyle() & WS_BORDER, 0u);
    // The row carries page 12 in its second cell and in its item data, and that is the number
    // GotoPage has to receive below.
    const int row = list->AddItem("Rechnungen erfassen");
    list->SetCellText(row, 1, "12");
    list->SetItemData(row, 12);
    // The bar is sent the notification a list gives its parent, with no real mouse click. This
    // also works while the list is hidden, as the first and last steps need.
    auto doubleClick = [&] {
        NMHDR hdr{list->m_hWnd, UINT_PTR(IDC_SIDEBAR_CONTENTS), UINT(NM_DBLCLK)};
        bar->SendMessage(WM_NOTIFY, IDC_SIDEBAR_CONTENTS, LPARAM(&hdr));
    };
    // The steps build on each other: they share one frame, and its record of pages is not cleared.
    // That is why the last step still expects the 12 from the step before, which shows that no
    // second call was made.
    struct Step {
        UINT page;
        bool select;
        bool listShown;
        std::vector<int> manualPages;
    } steps[] = {
        {1, true, false, {}},   // another page: nothing happens
        {14, false, true, {}},  // the manual without a selected row: nothing
        {14, true, true, {12}}, // the selected row's page
        {4, true, false, {12}}, // left again: the groups come back
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(frame->ShowPage(s.page, FALSE)) << s.page;
        Pump();
        // The selection is set again in each step, because the row keeps its state while the list
        // is hidden. The mask LVIS_SELECTED limits the clearing to that one bit.
        if (s.select)
            list->SelectOnly(row);
        else
            list->SetItemState(row, 0, LVIS_SELECTED);
        doubleClick();
        EXPECT_EQ(bar->IsContentsListShown(), s.listShown) << s.page;
        EXPECT_EQ(::IsWindowVisible(list->m_hWnd) != 0, s.listShown) << s.page;
        // The list and the task groups take turns: whenever one is visible the other must be
        // hidden.
        EXPECT_EQ(::IsWindowVisible(bar->m_taskGroups.m_hWnd) != 0, !s.listShown) << s.page;
        EXPECT_EQ(frame->manualPages, s.manualPages) << s.page;
    }
}

TEST_F(SideBarTest, LanguageChangeReloadsGroupsHeadingAndButton) {
    CTranslationTable& table = GetTranslationTable();
    // The table is shared by the whole process, so the old value is kept and put back at the end.
    const int loaded = table.m_loaded;
    // The columns are the languages by index, with the German text in 0 and the English one in 2.
    // Language 2, chosen below, therefore has to give the third text of each row.
    CString rows[][kLanguageCount] = {{"Rechnungen suchen", "", "Search invoices"},
                                      {"LOS", "", "GO"},
                                      {"Programm", "", "Program"},
                                      {"Offen", "", "Open"}};
    for (auto& row : rows) table.AddEntry(row);
    table.m_loaded = 1;
    SetCurrentLanguage(2);
    frame->SendMessage(WM_COMMAND, ID_CHANGELANGUAGE, 0);
    Pump();
    CString heading, go;
    ::GetWindowText(Item(IDC_SIDEBAR_HEADING), heading.GetBuffer(100), 100);
    // GetBuffer hands out raw memory, and the string learns its new length only here. Without this
    // call the comparison below would not see the text as written.
    heading.ReleaseBuffer();
    bar->GetDlgItemText(IDC_SIDEBAR_GO, go);
    // The table entry has no tag, so the bar has to translate the bare text and keep "<h1>" in
    // front of it.
    EXPECT_EQ(heading, "<h1>Search invoices");
    EXPECT_EQ(go, "GO");
    // The menu stays the same one. Its records are loaded again with the new texts, the group's
    // title first and its first entry after it.
    EXPECT_EQ(bar->GetTaskMenu(), kSideBarTaskMenu);
    ASSERT_GT(bar->m_taskGroups.GetRecordCount(), 1);
    EXPECT_EQ(bar->m_taskGroups.GetRecord(0)->m_text, "Program");
    EXPECT_EQ(bar->m_taskGroups.GetRecord(1)->m_text, "Open");
    SetCurrentLanguage(0);
    table.m_loaded = loaded;
}

// ---- Hover, the page's entry, keys, the smallest window, the banking box -----------------------

int EntryOf(CGroupCtrl2& groups, UINT command) {
    // The first record with the command wins if there are several.
    for (int i = 0; i < groups.GetRecordCount(); ++i)
        if (groups.GetRecord(i)->m_commandId == command) return i;
    // Not a valid index, so callers check for it before they ask for the record.
    return -1;
}

// The pointer goes from `from` onto `to`, as Qt tells both windows.
void LeaveWith(HWND from, HWND to) {
    // sendEvent delivers at once and does not take the event over, so it may live on the stack.
    // The window being left has handled it before the other one sees the pointer.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(platform::win::ClientWidgetOf(from), &leave);
    MoveMouse(to, QPoint(20, 20));
}

TEST_F(SideBarTest, TaskGroupsShowHoverAndTheEntryOfThePageShown) {
    CGroupCtrl2& groups = bar->m_taskGroups;
    // As the checks below show, command 32781 belongs to page 1 and 32817 to page 2.
    const int open = EntryOf(groups, 32781), invoices = EntryOf(groups, 32817);
    ASSERT_GE(open, 0);
    ASSERT_GE(invoices, 0);
    // The checked entry follows the page in the child frame's idle handler. The test calls it by
    // hand after a page change and does not count on the event loop to do so.
    auto idle = [&] {
        frame->GetChildFrame()->OnIdle();
        Pump();
    };
    // Lit: the entry's left edge shows the hover fill on screen, not only in the records.
    auto lit = [&](int index) {
        QImage shot = platform::win::ClientWidgetOf(groups.m_hWnd)->grab().toImage();
        // The sample lies 3 pixels inside the left edge at half height: an entry from 10 to 50 is
        // read at 30. The colour must match exactly.
        const RECT& r = groups.GetRecord(index)->m_rect;
        const COLORREF hover = groups.m_hoverColor;
        return shot.pixel(r.left + 3, (r.top + r.bottom) / 2) ==
               qRgb(GetRValue(hover), GetGValue(hover), GetBValue(hover));
    };
    idle();
    EXPECT_TRUE(groups.GetRecord(open)->m_checked) << "page 1 is shown";
    EXPECT_TRUE(lit(open));
    EXPECT_FALSE(lit(invoices));

    // No idle call follows, because the hover has to show from the pointer's move alone.
    MoveMouse(groups.m_hWnd, CentreOf(groups.GetRecord(invoices)->m_rect));
    EXPECT_TRUE(lit(invoices)) << "hover";
    LeaveWith(groups.m_hWnd, frame->GetChildFrame()->GetPage()->m_hWnd);
    EXPECT_FALSE(lit(invoices)) << "the pointer left";

    // The click changes the page, but the mark moves in the idle call after it. Both entries are
    // checked, so that the old mark is known to be gone.
    QTest::mouseClick(platform::win::ClientWidgetOf(groups.m_hWnd), Qt::LeftButton, {},
                      CentreOf(groups.GetRecord(invoices)->m_rect));
    Pump();
    idle();
    EXPECT_EQ(frame->GetCurrentPage(), 2u);
    EXPECT_TRUE(groups.GetRecord(invoices)->m_checked);
    EXPECT_FALSE(groups.GetRecord(open)->m_checked);

    // "Zurück": the highlight follows the page, not the entry clicked last.
    LeaveWith(groups.m_hWnd, frame->GetChildFrame()->GetPage()->m_hWnd);
    // The pointer has already left the groups, so a lit entry now can only be the one of the page
    // shown and not a leftover hover.
    frame->SendMessage(WM_COMMAND, ID_BACK, 0);
    Pump();
    idle();
    EXPECT_EQ(frame->GetCurrentPage(), 1u);
    EXPECT_TRUE(lit(open));
    EXPECT_FALSE(lit(invoices));
}

TEST_F(SideBarTest, TabRunsThroughTheSideBarAndThePageArrowsAndEnterChooseATask) {
    CGroupCtrl2& groups = bar->m_taskGroups;
    // With an empty search field this update disables the search button, so its state is settled
    // before the Tab order is walked.
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    frame->GetChildFrame()->OnIdle();
    ::SetFocus(frame->m_hWnd);
    Pump();
    ASSERT_EQ(::GetFocus(), bar->m_searchEdit.m_hWnd) << "the search field has the focus first";
    auto key = [](int k, Qt::KeyboardModifiers mods = {}) {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget()
                                                 : platform::win::ClientWidgetOf(::GetFocus());
        QTest::keyClick(w, Qt::Key(k), mods);
        Pump();
    };
    // Tab walks the whole order and comes back; the search field never takes a Tab or a blank.
    std::vector<HWND> visited;
    // The first round runs because nothing has been visited yet, and front() is not asked then.
    // The limit of 12 makes an order that never closes fail in the check below instead of looping
    // for ever.
    for (int i = 0; i < 12 && (visited.empty() || ::GetFocus() != visited.front()); ++i) {
        visited.push_back(::GetFocus());
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(::GetFocus(), bar->m_searchEdit.m_hWnd) << "the order wraps around";
    EXPECT_EQ(bar->GetSearchText(), "");
    // A window that was not visited gives visited.size(), which is why the positions are checked
    // against the size before they are compared.
    auto at = [&](HWND h) { return std::find(visited.begin(), visited.end(), h) - visited.begin(); };
    HWND pageEdit = ::GetDlgItem(frame->GetChildFrame()->GetPage()->m_hWnd, IDC_TEST_PAGE_EDIT);
    ASSERT_LT(size_t(at(groups.m_hWnd)), visited.size()) << "the task groups are reached";
    ASSERT_LT(size_t(at(pageEdit)), visited.size()) << "the page is reached";
    EXPECT_LT(at(groups.m_hWnd), at(pageEdit)) << "side bar first, then the page";
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(::GetFocus(), visited.back()) << "Shift+Tab goes back";

    // In the task groups the arrows move over the entries and Enter chooses one.
    while (::GetFocus() != groups.m_hWnd) key(Qt::Key_Tab);
    // The loop above ends because the walk has already shown that Tab reaches the groups.
    EXPECT_EQ(groups.m_focus, EntryOf(groups, 32781)) << "the page's entry takes the focus";
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(groups.m_focus, EntryOf(groups, 32817));
    // The arrows moved the focus mark. Return now carries out the entry's command, with the same
    // result as a click on it.
    key(Qt::Key_Return);
    EXPECT_EQ(frame->GetCurrentPage(), 2u);
    // F1 opens the manual.
    key(Qt::Key_F1);
    EXPECT_EQ(frame->GetCurrentPage(), 14u);
}

TEST_F(SideBarTest, TheWindowKeepsTheSideBarWhole) {
    // These are sizes asked for, not sizes expected. The second is too small for the bar's
    // content, so the frame has to stay larger than it was told.
    for (SIZE asked : {SIZE{640, 480}, SIZE{250, 200}}) {
        frame->SetWindowPos(nullptr, 0, 0, asked.cx, asked.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        Pump();
        const CRect groups = RectIn(bar, bar->m_taskGroups.m_hWnd);
        CRect client;
        bar->GetClientRect(&client);
        CRect page = RectIn(frame, frame->m_hWndMDIClient);
        EXPECT_GE(groups.Height(), bar->m_taskGroups.GetCompactHeight()) << asked.cx;
        EXPECT_LE(groups.bottom, client.bottom) << asked.cx;
        ASSERT_FALSE(bar->m_rcLogo.IsRectEmpty());
        EXPECT_LE(groups.bottom, bar->m_rcLogo.top) << "the logo stays below the groups";
        // The bar must not get its room at the page's expense: the page keeps its least width,
        // scaled to the screen's resolution.
        EXPECT_GE(page.Width(), ScaleForDpi(kMinPageWidth).cx) << asked.cx;
    }
}

TEST_F(SideBarTest, TheBankingBoxEndsWithTheAddressUnderTheProgramsTitle) {
    std::string text, title;
    // The hook sees the box while it is being set up. Closing is left to a timer of 0 ms, which
    // fires in the box's own event loop, so SendMessage below returns once the box has ended.
    CUniBoxDlg::InitHook() = [&](CUniBoxDlg* box) {
        text = box->m_text.str();
        CString caption;
        box->GetWindowText(caption);
        title = caption.str();
        QTimer::singleShot(0, [box] { box->EndDialog(IDOK); });
    };
    frame->SendMessage(WM_COMMAND, 32968, 0);
    // The hook refers to local variables of this test, so it has to be gone before they are.
    CUniBoxDlg::InitHook() = nullptr;
    EXPECT_NE(text.find("Internetseite<br>http://www.quandor."), std::string::npos) << text;
    // The expected ending is 13 characters long, and comparing the tail shows that nothing follows
    // the address.
    EXPECT_EQ(text.substr(text.size() - 13), "/myfundix.php") << text;
    CString main;
    LoadText(main, kMainTitleString);
    EXPECT_EQ(title, main.str());
    EXPECT_EQ(frame->GetCurrentPage(), 1u);
}

} // namespace
