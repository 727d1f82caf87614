// The options page and the basic-settings sheet as the user reaches them: page 0 from the side
// bar's command, its tiles, the sheet from the first tile's link, and the sheet's pages: the
// key table written on OK (and nothing on Cancel), the separator entries naming the currency,
// the margin preview, the refused VAT rate of 0 and margins, a write the file refuses, and the
// program-wide copies after OK. The frame's web-page command. Pictures of the page and of
// every settings page, also under a real X server ("options_*.png" in the build folder).
#include "app/basicsettingssheet.h"
#include "app/mainframe.h"
#include "app/optiondlg.h"
#include "boxrecorder.h"
#include "core/amounttext.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "core/webaddresses.h"
#include "intake/banking/fundixpaths.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/window.h"
#include "resources/resource.h"
#include "spawnprogram.h"
#include "store/stammdaten.h"
#include "store/vatrules.h"
#include "tests/core/recordingmessagebox.h"
#include "tests/common/tempdir.h"
#include "ui/linkopen.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Five passes, since handling one event can post another that only a later pass delivers. It
// doesn't wait: a pass returns once nothing is pending, so a timer that isn't due yet stays
// unfired.
void Pump() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A path that can't be opened gives an empty string, the same as an empty file; no error is
// raised.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys of the file in their order, "section/key=value".
std::vector<std::string> IniLines(const fs::path& path) {
    // The last "[...]" line is carried along and put before each key that follows, so "[GLOBAL]"
    // and then "MaxMails=10" give "GLOBAL/MaxMails=10". Order and repeated keys are kept, which
    // lets a comparison notice moved or doubled entries.
    std::vector<std::string> out;
    std::istringstream in(ReadFile(path));
    std::string line, section;
    while (std::getline(in, line)) {
        // getline cuts at the line feed only; dropping the carriage return makes both kinds of
        // line ending compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[')
            section = line.substr(1, line.find(']') - 1);
        else
            out.push_back(section + "/" + line);
    }
    return out;
}

// Sends press and release straight to the client widget, so whatever the click sets off runs
// inside sendEvent. When it opens a modal sheet, this function returns only after that sheet has
// closed. The failed assertion leaves just this helper; the calling test goes on.
void Click(HWND hwnd, POINT at) {
    QWidget* w = platform::win::ClientWidgetOf(hwnd);
    ASSERT_NE(w, nullptr);
    const QPointF p(at.x, at.y);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // As with a real mouse, the button that caused the event is the left one both times, but
        // the held buttons are left on the press and none on the release.
        QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    Pump();
}

// Finds the sheet by walking the top-level windows, because the tests open it by a click and so
// get no pointer to it. Windows without a permanent CWnd give null, which dynamic_cast passes on
// as null. A hidden sheet doesn't count. The caller doesn't own the result and may use it only
// while the sheet lives.
CBasicSettingsSheet* OpenSheet() {
    for (HWND h : platform::win::TopLevelWindows())
        if (auto* sheet = dynamic_cast<CBasicSettingsSheet*>(CWnd::FromHandlePermanent(h)))
            if (sheet->IsWindowVisible()) return sheet;
    return nullptr;
}

// Each test works in its own temporary directory with a "daten" folder, so the settings it writes
// touch nobody else's. The currency, the separator, the VAT cache and the folders are shared by
// the whole process and therefore have to be put back after each test.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the chdir below: the pictures are saved here, and TearDown returns here.
        buildFolder = fs::current_path();
        fs::create_directories(fs::path(dir.path()) / "daten");
        ASSERT_EQ(0, ::chdir(dir.path().c_str()));
        // Must follow the chdir, so that folders remembered from the previous directory aren't
        // used for this test. TearDown repeats it after changing back.
        ResetProgramFoldersForTest();
        CStammdaten::ResetLocaleDefaultsForTest();
        // The application object is made by the first test that finds none and is kept for the
        // ones after it.
        if (!AfxGetApp()) new CWinApp("test_app");
        InitThemeColors();
        SetCurrentLanguage(0);
        // An accepted sheet changes both values for the whole program; TearDown hands these copies
        // back.
        savedCurrency = GetCurrencySymbol();
        savedSeparator = GetDecimalSeparator();
        frame = new CMainFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 1100, 760, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = frame;
        // Page 1 is shown first, so the command sent next really has to switch to page 0.
        ASSERT_TRUE(frame->ShowPage(1, FALSE));
        // The side bar's "Einstellungen" shows page 0.
        frame->SendMessage(WM_COMMAND, 32773, 0);
        Pump();
        // The pointer belongs to the frame's child and holds only as long as the frame shows this
        // page.
        page = dynamic_cast<COptionDlg*>(frame->m_pChildFrame->m_pPage);
        ASSERT_NE(page, nullptr);
    }
    // Runs even when an assertion stopped SetUp, hence the checks on the frame. The frame goes
    // first, while the directory and the settings it works with are still there; the shared values
    // are put back after that.
    void TearDown() override {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        ResetFundixFolders();
        Pump();
        GetCurrencySymbol(savedCurrency);
        GetDecimalSeparator(savedSeparator);
        VatRateCache::ResetForTest();
        // Leaves the temporary directory before the `dir` member is destroyed, and before the
        // folders are reset so that they are looked up from the build folder again.
        fs::current_path(buildFolder);
        ResetProgramFoldersForTest();
    }
    fs::path Ini() const { return fs::path(dir.path()) / "daten" / "data.ini"; }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next call; tests call this before RunSheet.
    void WriteIni(const std::string& text) { std::ofstream(Ini()) << text; }
    // Opens the sheet through the first tile's link; `inside` runs in its modal loop and ends it.
    void RunSheet(const std::function<void(CBasicSettingsSheet&)>& inside) {
        // RDW_UPDATENOW paints the tiles at once, before the link's rectangle is read below.
        page->m_options.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        bool ran = false;
        // Has to be set up before the click: the click doesn't return until the sheet is closed,
        // so only a timer running in the sheet's own loop can reach it.
        WhenSheetOpens(inside, ran, 200);
        const RECT link = page->m_options.m_entries[0].linkRect;
        // linkRect doesn't include the scroll position, while the click needs window coordinates.
        // A link from 300 to 320 with a scroll of 50 is clicked at 310 - 50 = 260.
        Click(page->m_options.m_hWnd,
              {(link.left + link.right) / 2, (link.top + link.bottom) / 2 - page->m_options.m_scroll});
        Pump();
        EXPECT_TRUE(ran) << "the first tile opened no sheet";
        // Whatever `inside` did, the sheet must be gone before the test reads the settings.
        EXPECT_EQ(OpenSheet(), nullptr);
    }
    // Runs `inside` on the sheet once it shows (asking again every 10 ms); a sheet left open
    // is cancelled.
    static void WhenSheetOpens(const std::function<void(CBasicSettingsSheet&)>& inside, bool& ran,
                               int tries) {
        // Each try is a single shot that starts the next one, so 200 tries allow about two
        // seconds. `inside` is copied into every timer, while `ran` refers to the caller's
        // variable.
        QTimer::singleShot(10, [inside, &ran, tries] {
            CBasicSettingsSheet* sheet = OpenSheet();
            if (!sheet) {
                if (tries > 0) WhenSheetOpens(inside, ran, tries - 1);
                return;
            }
            Pump();
            ran = true;
            // A failed ASSERT in `inside` leaves only that function, so the sheet can still be
            // open afterwards. The line below then cancels it, which ends the modal loop and lets
            // RunSheet go on. The pointer is used again only if a visible sheet is still found.
            inside(*sheet);
            if (OpenSheet()) sheet->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    }
    // Sets the text in one go, without key events. `next` must be a different control, or the
    // field never loses the focus and its value isn't checked. A refusal therefore shows its box
    // during the second SetFocus, before this returns.
    static void Type(CWnd* pageWnd, int id, const char* text, int next) {
        pageWnd->GetDlgItem(id)->SetFocus();
        pageWnd->SetDlgItemText(id, text);
        pageWnd->GetDlgItem(next)->SetFocus(); // leaving the field reads it back
        Pump();
    }
    // Reads the entries as the list shows them. CB_GETLBTEXT takes no buffer size, so an entry has
    // to stay below 128 bytes including its end mark.
    static std::vector<std::string> ComboItems(CWnd* pageWnd, int id) {
        std::vector<std::string> out;
        const int n = int(pageWnd->SendDlgItemMessage(id, CB_GETCOUNT));
        for (int i = 0; i < n; ++i) {
            char buffer[128] = {};
            pageWnd->SendDlgItemMessage(id, CB_GETLBTEXT, WPARAM(i), LPARAM(buffer));
            out.push_back(buffer);
        }
        return out;
    }

    TempDir dir;
    fs::path buildFolder;
    CMainFrame* frame = nullptr;
    COptionDlg* page = nullptr;
    CString savedCurrency, savedSeparator;
};

TEST_F(OptionsTest, TheTilesStandInTheirOrderWithTheirPicturesAndCommands) {
    // The row number is the tile's position, so changing the order of two tiles fails. One title
    // is split after \xFC because the following "be" are hexadecimal digits and would be read as
    // part of the escape.
    const struct {
        const char* title;
        int picture;
        int command;
    } expected[12] = {{"Grundeinstellungen", 2, 32777},
                      {"Pdf-Erkennungsregeln", 8, 32894},
                      {"Zahlarten", 10, 32896},
                      {"Rechnungsgruppen", 9, 32796},
                      {"E-Mail Konto", 12, 33006},
                      {"E-Rechnungen", 13, 33008},
                      {"Wiederherstellen", 1, 32900},
                      {"Kennwortschutz", 11, 32902},
                      {"Datensicherung", 0, 32898},
                      {"Daten\xFC"
                       "bernahme",
                       14, 33017},
                      {"Internetupdate", 3, 32904},
                      {"Sprach-Einstellungen", 6, 32963}};
    const COptionCtrl& tiles = page->m_options;
    for (int i = 0; i < 12; ++i) {
        EXPECT_STREQ(tiles.m_entries[i].title, expected[i].title) << i;
        EXPECT_EQ(tiles.m_entries[i].picture, expected[i].picture) << i;
        EXPECT_EQ(tiles.m_entries[i].command, expected[i].command) << i;
        EXPECT_FALSE(tiles.m_entries[i].link.IsEmpty()) << i;
    }
    // An empty title after the twelfth tile shows that no further one follows.
    EXPECT_TRUE(tiles.m_entries[12].title.IsEmpty());
    EXPECT_EQ(tiles.m_stripId, UINT(IDB_OPTIONS_PICTURES));
    EXPECT_EQ(tiles.m_textColor, COLORREF(0x141414));
    EXPECT_TRUE(tiles.GetStyle() & WS_VSCROLL);
}

TEST_F(OptionsTest, OkWritesTheKeyTableInOrderAndCancelWritesNothing) {
    // Cancel leaves the file as it was.
    WriteIni("[GLOBAL]\nMaxMails=5\n");
    // The comparison after this is byte for byte, so even rewriting the same values in another
    // layout would fail. The same file is then used by the OK run, where its 5 becomes 10.
    RunSheet([](CBasicSettingsSheet& sheet) { sheet.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(ReadFile(Ini()), "[GLOBAL]\nMaxMails=5\n");

    // OK without opening the other pages writes every key, the mail limit at least 10, and for
    // the automatic banking variant no key of this computer.
    RunSheet([](CBasicSettingsSheet& sheet) { sheet.SendMessage(WM_COMMAND, IDOK, 0); });
    const std::vector<std::string> written = IniLines(Ini());
    const std::vector<std::string> expected = {"GLOBAL/MaxMails=10",
                                               "GLOBAL/DblclkRechnung=0",
                                               "GLOBAL/DefaultMwstIndex=2",
                                               "GLOBAL/MapiAbrufen=1",
                                               "GLOBAL/Farbig=1",
                                               "GLOBAL/VorFaelligTage=3",
                                               "GLOBAL/DruckenRand=10,10,10,10",
                                               "GLOBAL/Waehrung=EUR",
                                               "GLOBAL/Komma=,",
                                               "GLOBAL/Mwst2=1900",
                                               "GLOBAL/Mwst1=700",
                                               "GLOBAL/UseFundixVersion=0"};
    // Comparing the whole lists checks the order as well and rejects any extra key, including one
    // in a section for this computer. VAT rates are stored in hundredths of a percent: 1900 is 19
    // %.
    EXPECT_EQ(written, expected);
}

TEST_F(OptionsTest, PagesNeverOpenedGiveTheirValuesBackUnchanged) {
    // The section's name depends on the computer running the test, so it is asked for and not
    // written out.
    const std::string local = std::string(CUniStammdaten::LocalSectionFor(GetComputerNameCached()));
    // Each value in the GLOBAL section differs from the one written for an empty setting in the
    // test above (margins 10, rates 700 and 1900, EUR, comma), so a page that gave back its
    // default would be noticed.
    WriteIni("[GLOBAL]\nDruckenRand=1,2,3,4\nUseFundixVersion=2\nMwst1=500\nMwst2=1600\nFarbig=0\n"
             "DefaultMwstIndex=3\nWaehrung=CHF\nKomma=.\n[" +
             local + "]\nProgramManuell2=1\nProgramPath2=/opt/bank/\n");
    RunSheet([](CBasicSettingsSheet& sheet) { sheet.SendMessage(WM_COMMAND, IDOK, 0); });
    CStammdaten settings;
    int m[4];
    settings.GetDruckenRand(m[0], m[1], m[2], m[3]);
    EXPECT_EQ((std::vector<int>{m[0], m[1], m[2], m[3]}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(settings.GetMwst(1), 500);
    EXPECT_EQ(settings.GetMwst(2), 1600);
    EXPECT_EQ(settings.GetFarbig(), 0);
    EXPECT_EQ(settings.GetDefaultMwstIndex(), 3);
    EXPECT_EQ(settings.GetUseFundixVersion(), 2);
    EXPECT_EQ(settings.GetProgramManuell(2), 1);
    EXPECT_EQ(std::string(settings.GetProgramPath(2)), "/opt/bank/");
    // The program follows the file at once.
    EXPECT_EQ(std::string(GetCurrencySymbol()), "CHF");
    EXPECT_EQ(std::string(FormatCents(6990, "")), "69.90");
    EXPECT_EQ(VatRateCache::GetRate(1), 500);
    // Still -1 although the file names variant 2: the number in the settings isn't simply copied
    // into this variable.
    EXPECT_EQ(BankingVariant, -1);
}

TEST_F(OptionsTest, TheSeparatorEntriesNameTheCurrencyAndTheChoiceTakesEffect) {
    RunSheet([&](CBasicSettingsSheet& sheet) {
        // Used without SetActivePage, so this page must already have its window when the sheet
        // opens.
        CWnd* p = &sheet.m_waehrung;
        EXPECT_EQ(ComboItems(p, kKommaCombo),
                  (std::vector<std::string>{"Komma (69,90 EUR)", "Punkt (69.90 EUR)"}));
        // The entries are rebuilt when the currency field loses the focus, so the next check needs
        // no OK.
        Type(p, kWaehrungEdit, "CHF", kMwstNormalEdit);
        EXPECT_EQ(ComboItems(p, kKommaCombo),
                  (std::vector<std::string>{"Komma (69,90 CHF)", "Punkt (69.90 CHF)"}));
        p->SendDlgItemMessage(kKommaCombo, CB_SETCURSEL, 1);
        // CB_SETCURSEL doesn't notify the parent, so the message a user's choice would cause is
        // sent by hand. Without it the page wouldn't hear of the new selection.
        p->SendMessage(WM_COMMAND, MAKEWPARAM(kKommaCombo, CBN_SELCHANGE),
                       LPARAM(p->GetDlgItem(kKommaCombo)->m_hWnd));
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
    });
    CStammdaten settings;
    EXPECT_EQ(std::string(settings.GetWaehrung()), "CHF");
    EXPECT_EQ(std::string(settings.GetKomma()), ".");
    EXPECT_EQ(std::string(FormatCentsWithCurrency(6990)), "69.90 CHF");
}

TEST_F(OptionsTest, TheMarginPreviewFollowsTheMarginsAndBadMarginsAreRefused) {
    // Must exist before the sheet opens and outlive it, so that the refusals are recorded here.
    BoxRecorder boxes;
    RunSheet([&](CBasicSettingsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        COptionDruckenPage& p = sheet.m_drucken;
        // Relies on the edit ids following one another, as id + 1 is the field that takes the
        // focus. The bottom margin is typed separately and goes back to the left one.
        for (int id : {kRandLinksEdit, kRandRechtsEdit, kRandObenEdit}) Type(&p, id, "20", id + 1);
        Type(&p, kRandUntenEdit, "20", kRandLinksEdit);
        ASSERT_EQ(p.m_doc.GetElementCount(), 3);
        // The preview counts in tenths of a millimetre: A4 is 2100 by 2970. Margins of 20 mm leave
        // 200 to 2100 - 200 = 1900 across and 200 to 2970 - 200 = 2770 down. The elements are
        // drawn in this order: white paper, tinted print area, its frame. Colours are COLORREFs
        // with red in the lowest byte, so 0xF5E6DC is red 220, green 230, blue 245.
        const struct {
            int kind;
            RECT rect;
            COLORREF color;
        } expected[3] = {{kPrintFilledRect, {0, 0, 2100, 2970}, 0xFFFFFF},
                         {kPrintFilledRect, {200, 200, 1900, 2770}, 0xF5E6DC},
                         {kPrintFrame, {200, 200, 1900, 2770}, 0xDCBEB4}};
        for (int i = 0; i < 3; ++i) {
            const CPrintElement* e = p.m_doc.GetElement(i);
            EXPECT_EQ(e->m_kind, expected[i].kind) << i;
            EXPECT_TRUE(::EqualRect(&e->m_rect, &expected[i].rect)) << i << ": " << e->m_rect.left;
            EXPECT_EQ(e->m_color, expected[i].color) << i;
        }
        EXPECT_EQ(p.m_doc.m_frameColor, COLORREF(0xA0A0A0));
        // Out of range, or left and right together 200 mm: refused, the page stays.
        for (const char* bad : {"101", "-1"}) {
            // Counted anew for each value, since the refused page change below may add boxes of
            // its own.
            const size_t before = boxes.texts.size();
            Type(&p, kRandObenEdit, bad, kRandLinksEdit);
            EXPECT_EQ(boxes.texts.size(), before + 1) << bad;
            EXPECT_FALSE(sheet.SetActivePage(0)) << bad;
        }
        // The top margin must be valid again first, or the next refusal could come from it and not
        // from the sum of left and right.
        Type(&p, kRandObenEdit, "20", kRandLinksEdit);
        // 100 is allowed by itself, as the limit lies below 101. With 100 on the right the sum is
        // 200 and the page stays; with 99 it is 199 and the page may change.
        Type(&p, kRandLinksEdit, "100", kRandRechtsEdit);
        Type(&p, kRandRechtsEdit, "100", kRandObenEdit);
        EXPECT_FALSE(sheet.SetActivePage(0));
        Type(&p, kRandRechtsEdit, "99", kRandObenEdit);
        EXPECT_TRUE(sheet.SetActivePage(0));
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
    });
    int m[4];
    CStammdaten().GetDruckenRand(m[0], m[1], m[2], m[3]);
    // GetDruckenRand gives left first and right third, so 100 and 99 stand in places 0 and 2 with
    // the two 20s between and after them.
    EXPECT_EQ((std::vector<int>{m[0], m[1], m[2], m[3]}), (std::vector<int>{100, 20, 99, 20}));
    for (const std::string& t : boxes.texts) EXPECT_NE(t.find("Seitenr"), std::string::npos) << t;
}

TEST_F(OptionsTest, AVatRateOfZeroIsRefusedAndAFailedWriteKeepsTheSheetOpen) {
    BoxRecorder boxes;
    RunSheet([&](CBasicSettingsSheet& sheet) {
        // Leaving the field brings the first refusal. The 0 stays in the field, so the OK that
        // follows has to refuse it again.
        Type(&sheet.m_waehrung, kMwstNormalEdit, "0", kMwstErmaessigtEdit);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("Steuersatz"), std::string::npos);
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_NE(OpenSheet(), nullptr) << "OK with a rate of 0 closed the sheet";
        // Set without moving the focus, so the 16 counts only if OK itself reads the field.
        sheet.m_waehrung.SetDlgItemText(kMwstNormalEdit, "16");
        // The settings file cannot be replaced: OK reports it and the sheet stays.
        fs::create_directories(Ini());
        {
            // Lives only for this one OK, so exactly one call proves that the failed write was
            // reported once. What stands in the way is a directory made at the file's own path,
            // which works because the refused OK before it wrote no file.
            RecordingMessageBox fileBoxes;
            sheet.SendMessage(WM_COMMAND, IDOK, 0);
            ASSERT_EQ(fileBoxes.calls.size(), 1u);
            EXPECT_NE(std::string(fileBoxes.calls[0].markup).find("data.ini"), std::string::npos);
        }
        EXPECT_NE(OpenSheet(), nullptr) << "a failed write closed the sheet";
        EXPECT_EQ(GetCurrencySymbol(), savedCurrency) << "nothing follows a failed write";
        // Removes the empty directory, so the same sheet can save with the next OK and close.
        fs::remove(Ini());
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(OpenSheet(), nullptr);
    });
    // The typed 16 is stored as 1600, and the cached rate follows once the write has succeeded.
    EXPECT_EQ(CStammdaten().GetMwst(2), 1600);
    EXPECT_EQ(VatRateCache::GetRate(2), 1600);
}

TEST_F(OptionsTest, ABankingVariantChosenByHandKeepsItsFolderOnThisComputer) {
    RunSheet([&](CBasicSettingsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(3));
        COptionFundixPage& p = sheet.m_fundix;
        EXPECT_FALSE(p.GetDlgItem(kFundixFolderEdit)->IsWindowVisible()) << "no folder for Automatisch";
        // The list index is also the stored variant: entry 3 is read back as 3 below, and 0 is the
        // automatic one. As CB_SETCURSEL is silent, the notification is sent separately.
        p.SendDlgItemMessage(kFundixVariantCombo, CB_SETCURSEL, 3);
        p.SendMessage(WM_COMMAND, MAKEWPARAM(kFundixVariantCombo, CBN_SELCHANGE),
                      LPARAM(p.GetDlgItem(kFundixVariantCombo)->m_hWnd));
        EXPECT_TRUE(p.GetDlgItem(kFundixFolderEdit)->IsWindowVisible());
        EXPECT_FALSE(p.GetDlgItem(kFundixFolderEdit)->IsWindowEnabled()) << "usable only when chosen by hand";
        CRect box;
        p.GetDlgItem(kFundixByHandCheck)->GetClientRect(&box);
        // A real click near the left edge, at half height, where the check box has its square. It
        // ticks the box and tells the page, which then enables the folder field.
        Click(p.GetDlgItem(kFundixByHandCheck)->m_hWnd, {5, box.Height() / 2});
        EXPECT_TRUE(p.GetDlgItem(kFundixFolderEdit)->IsWindowEnabled());
        p.SetDlgItemText(kFundixFolderEdit, "/opt/fundix3/");
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
    });
    CStammdaten settings;
    EXPECT_EQ(settings.GetUseFundixVersion(), 3);
    EXPECT_EQ(settings.GetProgramManuell(3), 1);
    EXPECT_EQ(std::string(settings.GetProgramPath(3)), "/opt/fundix3/");
    EXPECT_EQ(settings.GetLocal("ProgramManuell3", "x"), CString("1")) << "kept for this computer";
}

TEST_F(OptionsTest, TheWebPageCommandOpensTheMakersHomePage) {
    std::vector<std::string> opened;
    // Takes the place of the real opener, so no browser starts. Returning true reports the link as
    // opened.
    LinkOpener previous = SetLinkOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    frame->SendMessage(WM_COMMAND, 53265, 0);
    // Put back before the assertions: the opener above refers to the local `opened`, and a failed
    // ASSERT would leave the test with it still installed.
    SetLinkOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string(NormalizeWebLink(GetHomepageUrl())));
}

// Pictures of the options page and of the four settings pages.
void TakePictures(CMainFrame* frame, const fs::path& folder, const std::string& suffix,
                  const std::function<void(const std::function<void(CBasicSettingsSheet&)>&)>& runSheet) {
    // The bars take their items' states in idle time.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    Pump();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    QImage shot = platform::win::FrameWidgetOf(frame->m_hWnd)->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString((folder / ("options_page" + suffix + ".png")).string())));
    // The sheet is opened through the function passed in, because RunSheet is a protected member
    // of the fixture and can't be called from here.
    runSheet([&](CBasicSettingsSheet& sheet) {
        for (int i = 0; i < 4; ++i) {
            const RECT r = sheet.m_topTabs.m_tabRects[i];
            // Changes the page by clicking its tab, so the tab strip is tested along with the
            // picture. The files are numbered from 1: tab 0 gives "options_settings1".
            Click(sheet.m_topTabs.m_hWnd, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            EXPECT_EQ(sheet.GetActiveIndex(), i);
            sheet.RedrawWindow(nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Pump();
            QImage picture = platform::win::FrameWidgetOf(sheet.m_hWnd)->grab().toImage();
            const std::string name = "options_settings" + std::to_string(i + 1) + suffix + ".png";
            EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
        }
        // Cancel ends the modal loop and leaves the settings unwritten.
        sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(OptionsTest, Pictures) {
    // Set only for the inner run under X. The suffix keeps its pictures from overwriting those of
    // the ordinary run.
    const char* x11 = std::getenv("ZULAUF_OPTION_PICTURES");
    TakePictures(frame, buildFolder, x11 && *x11 ? "_x11" : "",
                 [this](const std::function<void(CBasicSettingsSheet&)>& inside) { RunSheet(inside); });
}

// The same pictures under a real X server of its own: this test binary runs the picture test
// again with the X platform.
TEST(OptionsUnderX, Pictures) {
    const std::string server = "/usr/bin/Xvfb";
    // The inner run has the variable set and skips here, so it can't start another run in turn.
    if (!fs::exists(server) || std::getenv("ZULAUF_OPTION_PICTURES"))
        GTEST_SKIP() << "Xvfb is not installed, or this is the inner run";
    TempDir dir;
    std::string output;
    // The inner run gets only the picture test as its filter. It ends with 0 only if that test
    // passed; otherwise its output is shown with the failure.
    EXPECT_EQ(RunUnderXvfb("OptionsTest.Pictures", {"ZULAUF_OPTION_PICTURES=1"}, dir.path(), output), 0)
        << output;
    for (const char* name :
         {"options_page_x11.png", "options_settings1_x11.png", "options_settings4_x11.png"})
        EXPECT_TRUE(fs::exists(fs::current_path() / name)) << name;
}

} // namespace
