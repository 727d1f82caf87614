// The scan dialog against SANE's test scanner, driven as a user drives it: the settings
// confirmed with Enter, the question for another page answered, the transfer cancelled with
// its button, the page turned with its link, OK pressed. The PDF is read back with poppler.
#include "core/amounttext.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "documents/pdfdocumentservices.h"
#include "documents/scandevicedlg.h"
#include "entry/firmadlg.h"
#include "entry/rechnungdlg.h"
#include "store/zulauf.h"
#include "documents/scansettingsdlg.h"
#include "documents/uniscandlg.h"
#include "documents/wiaprogressdlg.h"
#include "documents/wiawrap.h"
#include "pdftools.h"
#include "platform/mfc/cimage.h"
#include "sanetestdevice.h"
#include "tests/entry/entryfixture.h"
#include "ui/htmltextctrl.h"

#include <QTimer>

#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace {

struct PdfInfo {
    int pages = 0;
    std::string pageSize;
};

PdfInfo ReadPdfInfo(const std::string& path) {
    PdfInfo info;
    const ToolResult r = RunTool({"pdfinfo", path});
    for (size_t at = 0; at < r.out.size();) {
        size_t end = r.out.find('\n', at);
        if (end == std::string::npos) end = r.out.size();
        const std::string line = r.out.substr(at, end - at);
        if (line.rfind("Pages:", 0) == 0) info.pages = std::atoi(line.c_str() + 6);
        if (line.rfind("Page size:", 0) == 0) info.pageSize = line.substr(line.find_first_not_of(' ', 10));
        at = end + 1;
    }
    return info;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// What the user does in the dialogs of one run of the scan dialog.
struct Plan {
    bool chooseSecondDevice = false;
    bool cancelTransfer = false;
    int pages = 1;                                     // the dialog is used once this many pages are shown
    std::function<void(CUniScanDlg*)> use;             // then acts on it (OK or Cancel in the end)
    std::function<bool(CUniScanDlg*)> ready = nullptr; // and, when given, once this holds
};

// The page label as the user reads it, empty while it is hidden.
std::string ShownLabel(CWnd* dlg) {
    CWnd* label = dlg->GetDlgItem(kScanPageLabel);
    if (!label || !label->IsWindowVisible()) return "";
    CString text;
    label->GetWindowText(text);
    return std::string(text).substr(text.Find("Seite"));
}

bool Visible(CWnd* dlg, int id) {
    CWnd* w = dlg->GetDlgItem(id);
    return w && w->IsWindowVisible();
}

bool Enabled(CWnd* dlg, int id) {
    CWnd* w = dlg->GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

// A picture of the dialog for people to look at, in the build folder.
void Shoot(CWnd* dlg, const char* name) {
    dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpEvents();
    EXPECT_TRUE(platform::win::FrameWidgetOf(dlg->m_hWnd)->grab().toImage().save(PicturePath(name)));
}

class ScanDialogTest : public EntryTest {
protected:
    std::unique_ptr<SaneTestDevice> sane;
    QTimer driver;
    std::set<HWND> handled;
    Plan plan;
    bool used = false;
    CString cancelCaption;

    void SetUp() override {
        EntryTest::SetUp();
        sane = std::make_unique<SaneTestDevice>();
        WiaWrap::LastScanChoice() = ScanChoice{"test:0", 75, "Color", "Flatbed"};
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [this] { Step(); });
    }
    void TearDown() override {
        driver.stop();
        sane.reset();
        EntryTest::TearDown();
    }

    static void PressKey(CWnd* dlg, Qt::Key key) {
        QWidget* target = Focused();
        QWidget* own = platform::win::ClientWidgetOf(dlg->m_hWnd);
        if (!target || !own || target->window() != own->window()) target = own;
        QTest::keyClick(target, key);
    }

    // One look at the open dialogs; each is handled once, the scan dialog when it is idle.
    void Step() {
        if (auto* progress = OpenDialog<WiaWrap::CProgressDlg>()) {
            const LRESULT pos = progress->SendDlgItemMessage(WiaWrap::kProgressBar, PBM_GETPOS, 0, 0);
            if (plan.cancelTransfer && pos > 0 && handled.insert(progress->m_hWnd).second) {
                Click(progress, IDCANCEL);
                CString caption;
                progress->GetDlgItemText(IDCANCEL, caption);
                cancelCaption = caption;
            }
            return;
        }
        if (auto* settings = OpenDialog<CScanSettingsDlg>()) {
            if (handled.insert(settings->m_hWnd).second) PressKey(settings, Qt::Key_Return);
            return;
        }
        if (auto* chooser = OpenDialog<CScanDeviceDlg>()) {
            if (handled.insert(chooser->m_hWnd).second) {
                if (plan.chooseSecondDevice) {
                    const int row = int(chooser->SendDlgItemMessage(kScanDeviceList, LB_GETITEMHEIGHT, 0, 0));
                    Click(chooser, kScanDeviceList, QPoint(8, row + row / 2 + 1));
                }
                PressKey(chooser, Qt::Key_Return);
            }
            return;
        }
        auto* dlg = OpenDialog<CUniScanDlg>();
        if (!dlg || dlg->IsScanning() || used) return;
        if (dlg->m_nPageCount < plan.pages && !plan.cancelTransfer) return;
        if (plan.cancelTransfer && handled.empty()) return;
        if (plan.ready && !plan.ready(dlg)) return;
        used = true;
        driver.stop();
        plan.use(dlg);
    }

    CString Run(Plan p) {
        plan = std::move(p);
        used = false;
        handled.clear();
        driver.start();
        CString path = ScanToTempPdf(&mainWnd);
        driver.stop();
        return path;
    }

    static void ClickLink(CWnd* dlg, int id) {
        auto* text = dynamic_cast<CHtmlTextCtrl*>(dlg->GetDlgItem(id));
        ASSERT_NE(text, nullptr);
        ASSERT_FALSE(text->GetLinkAreas().IsEmpty());
        const RECT r = text->GetLinkAreas().GetRect(0);
        Click(dlg, id, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        PumpEvents();
    }

    std::string Log() const { return dir.Read("daten/scanprotokoll.txt"); }

    static std::vector<std::string> PageFiles(const std::string& folder) {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind("scan", 0) == 0)
                files.push_back(e.path().filename().string());
        return files;
    }
};

TEST_F(ScanDialogTest, FlatbedPagesBecomeOnePdf) {
    struct Case {
        const char* name;
        std::deque<int> answers; // to "Weitere Seite scannen?"
        int pages;
    };
    // While the question is open, the dialog shows the page just scanned.
    std::vector<std::string> labelsAsked;
    std::vector<int> imagesAsked;
    const auto answer = CUniBoxDlg::InitHook();
    CUniBoxDlg::InitHook() = [&, answer](CUniBoxDlg* box) {
        if (auto* scan = OpenDialog<CUniScanDlg>()) {
            labelsAsked.push_back(ShownLabel(scan));
            imagesAsked.push_back(scan->m_document.GetImageCount());
        }
        answer(box);
    };
    for (const Case& c : {Case{"one page", {IDNO}, 1}, Case{"three pages", {IDYES, IDYES, IDNO}, 3}}) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        labelsAsked.clear();
        imagesAsked.clear();
        answers = c.answers;
        CString label;
        CString path = Run({false, false, c.pages, [&](CUniScanDlg* dlg) {
                                dlg->GetDlgItem(kScanPageLabel)->GetWindowText(label);
                                EXPECT_TRUE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
                                Click(dlg, IDOK);
                            }});
        EXPECT_EQ(boxes.size(), size_t(c.pages));
        std::vector<std::string> wantAsked;
        for (int p = 1; p <= c.pages; ++p)
            wantAsked.push_back("Seite " + std::to_string(p) + " von " + std::to_string(p));
        EXPECT_EQ(labelsAsked, wantAsked);
        EXPECT_EQ(imagesAsked, std::vector<int>(size_t(c.pages), 1));
        CString want;
        want.Format("Seite 1 von %d", c.pages);
        EXPECT_NE(label.Find(want), -1) << label.GetString();
        ASSERT_FALSE(path.IsEmpty());
        const std::string pdf(path);
        EXPECT_NE(pdf.find("/tmp/scan-"), std::string::npos) << pdf;
        EXPECT_EQ(pdf.substr(pdf.size() - 8), "_tmp.pdf");
        struct stat st {};
        ASSERT_EQ(::stat(std::filesystem::path(pdf).parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        const PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_NE(info.pageSize.find("595 x 842 pts (A4)"), std::string::npos) << info.pageSize;
        EXPECT_TRUE(PageFiles(std::filesystem::path(pdf).parent_path()).empty()) << "pages removed after OK";
        const std::vector<std::string> log = Lines(Log());
        EXPECT_EQ(log.front(), "Start Scanning");
        EXPECT_EQ(log.back(), "End scanning - S_OK");
    }
}

TEST_F(ScanDialogTest, FeederGivesAllItsPagesWithoutAsking) {
    WiaWrap::LastScanChoice().source = "Automatic Document Feeder";
    CString path = Run({false, false, 10, [](CUniScanDlg* dlg) { Click(dlg, IDOK); }});
    EXPECT_TRUE(boxes.empty());
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(ReadPdfInfo(std::string(path)).pages, 10);
    EXPECT_NE(Log().find("GetBandedData - WIA_ERROR_PAPER_EMPTY\nEnd scanning - S_OK\n"), std::string::npos);
}

TEST_F(ScanDialogTest, TheSecondOfTwoScannersIsChosen) {
    sane = std::make_unique<SaneTestDevice>(true, "", 2);
    answers = {IDNO};
    CString path = Run({true, false, 1, [](CUniScanDlg* dlg) { Click(dlg, IDOK); }});
    EXPECT_FALSE(path.IsEmpty());
    EXPECT_EQ(WiaWrap::LastScanChoice().device, "test:1");
}

TEST_F(ScanDialogTest, TurningAPageTwiceGivesItBack) {
    answers = {IDNO};
    CString path = Run({false, false, 1, [&](CUniScanDlg* dlg) {
                            CImage before, once, twice;
                            ASSERT_EQ(before.Load(dlg->GetPagePath(1)), 0);
                            ClickLink(dlg, kScanRotate);
                            ASSERT_EQ(once.Load(dlg->GetPagePath(1)), 0);
                            ClickLink(dlg, kScanRotate);
                            ASSERT_EQ(twice.Load(dlg->GetPagePath(1)), 0);
                            const int w = before.GetWidth(), h = before.GetHeight();
                            ASSERT_EQ(once.GetWidth(), w);
                            // The colour pattern's corners trade places, and come back.
                            auto pixel = [](CImage& i, int x, int y) {
                                const BYTE* p = i.GetBits() + y * i.GetPitch() + x * 3;
                                return int(p[0]) + int(p[1]) + int(p[2]);
                            };
                            EXPECT_NEAR(pixel(once, 2, 2), pixel(before, w - 3, h - 3), 40);
                            EXPECT_NEAR(pixel(twice, 2, 2), pixel(before, 2, 2), 40);
                            EXPECT_NEAR(pixel(twice, w - 3, 2), pixel(before, w - 3, 2), 40);
                            ClickLink(dlg, kScanImprove);
                            Click(dlg, IDOK);
                        }});
    EXPECT_FALSE(path.IsEmpty());
}

TEST_F(ScanDialogTest, CancelInTheMiddleOfAPageKeepsNothing) {
    sane = std::make_unique<SaneTestDevice>(
        true, "read-limit true\nread-limit-size 2048\nread-delay true\nread-delay-duration 20000\n");
    // A stale PDF of an earlier run is never handed out.
    const CString stale =
        GetPrivateTempFolder("scan-") + "/" + SanitizeName(GetComputerNameCached()) + "_tmp.pdf";
    dir.Write(std::string(stale).substr(dir.path().size() + 1), "%PDF-1.4 old");
    int pagesAfter = -1;
    BOOL okEnabled = TRUE;
    CString path = Run({false, true, 0, [&](CUniScanDlg* dlg) {
                            pagesAfter = dlg->m_nPageCount;
                            okEnabled = dlg->GetDlgItem(IDOK)->IsWindowEnabled();
                            Click(dlg, IDCANCEL);
                        }});
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(pagesAfter, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(cancelCaption, CString("Warten..."));
    EXPECT_TRUE(boxes.empty()) << "a cancel is no error";
    EXPECT_NE(Log().find("GetBandedData Failed - 1\n"), std::string::npos) << Log();
}

// Without a scanner the dialog stays open and says so in place of the scan link; nothing can
// be scanned or confirmed, only cancelled.
TEST_F(ScanDialogTest, WithoutScannerTheDialogStaysWithItsNotice) {
    sane = std::make_unique<SaneTestDevice>(false);
    struct Seen {
        bool notice, picture, scanLink, ok, cancel, label, upDown;
    } seen{};
    CString path = Run({false, false, 0,
                        [&](CUniScanDlg* dlg) {
                            seen = {Visible(dlg, kScanNoScanner), Visible(dlg, kScanNoScannerPicture),
                                    Enabled(dlg, kScanAgain),     Enabled(dlg, IDOK),
                                    Enabled(dlg, IDCANCEL),       Visible(dlg, kScanPageLabel),
                                    Visible(dlg, kScanPageUpDown)};
                            Shoot(dlg, "scan_dialog_no_scanner.png");
                            Click(dlg, kScanAgain, QPoint(60, 30)); // disabled: no second try
                            PressKey(dlg, Qt::Key_Return);          // OK is disabled too
                            PumpEvents();
                            EXPECT_TRUE(::IsWindowVisible(dlg->m_hWnd));
                            EXPECT_EQ(GetFocus(), dlg->GetDlgItem(IDCANCEL)->m_hWnd);
                            PressKey(dlg, Qt::Key_Escape);
                        },
                        [](CUniScanDlg* dlg) { return dlg->m_nNoScanner != 0; }});
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(boxes.empty()) << "no box: the dialog itself tells";
    EXPECT_TRUE(seen.notice);
    EXPECT_TRUE(seen.picture);
    EXPECT_FALSE(seen.scanLink);
    EXPECT_FALSE(seen.ok);
    EXPECT_TRUE(seen.cancel);
    EXPECT_FALSE(seen.label);
    EXPECT_FALSE(seen.upDown);
    EXPECT_EQ(Log(), "Start Scanning\nInitDeviceManager\nSelectDevice\nSelectDevice Failed - 2149646357\n");
}

// The pages are stepped through with the up-down beside the page label: with the keys once it
// has the focus (Tab), and with clicks on its arrows.
TEST_F(ScanDialogTest, TheUpDownStepsThroughThePages) {
    answers = {IDYES, IDYES, IDNO};
    std::vector<std::string> labels;
    CString path = Run({false, false, 3, [&](CUniScanDlg* dlg) {
                            CWnd* upDown = dlg->GetDlgItem(kScanPageUpDown);
                            EXPECT_TRUE(upDown && upDown->IsWindowVisible());
                            labels.push_back(ShownLabel(dlg));
                            for (int i = 0; i < 8 && upDown && ::GetFocus() != upDown->m_hWnd; ++i)
                                PressKey(dlg, Qt::Key_Tab);
                            if (!upDown || ::GetFocus() != upDown->m_hWnd) {
                                ADD_FAILURE() << "Tab does not reach the up-down";
                                Click(dlg, IDCANCEL);
                                return;
                            }
                            for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
                                // To the window with the focus, as the keyboard sends it.
                                QTest::keyClick(platform::win::ClientWidgetOf(::GetFocus()), key);
                                labels.push_back(ShownLabel(dlg));
                            }
                            Shoot(dlg, "scan_dialog_pages.png");
                            CRect r;
                            upDown->GetClientRect(&r);
                            Click(dlg, kScanPageUpDown, QPoint(r.Width() / 4, r.Height() / 2));
                            labels.push_back(ShownLabel(dlg));
                            Click(dlg, kScanPageUpDown, QPoint(r.Width() / 4, r.Height() / 2));
                            labels.push_back(ShownLabel(dlg));
                            Click(dlg, kScanPageUpDown, QPoint(r.Width() * 3 / 4, r.Height() / 2));
                            labels.push_back(ShownLabel(dlg));
                            EXPECT_EQ(dlg->m_nCurrentPage, 1);
                            PressKey(dlg, Qt::Key_Return); // OK, the default button
                        }});
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3", "Seite 3 von 3",
                                        "Seite 2 von 3", "Seite 1 von 3", "Seite 1 von 3", "Seite 2 von 3"}));
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(ReadPdfInfo(std::string(path)).pages, 3);
}

TEST_F(ScanDialogTest, AFailedWriteIsReportedAndTheDialogStays) {
    const CString target =
        GetPrivateTempFolder("scan-") + "/" + SanitizeName(GetComputerNameCached()) + "_tmp.pdf";
    std::filesystem::create_directories(std::string(target) + "/blocked");
    answers = {IDNO};
    bool stayed = false;
    CString path = Run({false, false, 1, [&](CUniScanDlg* dlg) {
                            Click(dlg, IDOK);
                            PumpEvents();
                            stayed = ::IsWindow(dlg->m_hWnd) && dlg->IsWindowVisible();
                            Click(dlg, IDCANCEL);
                        }});
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(Shown("Fehler beim Erstellen der Pdf-Datei"));
    EXPECT_TRUE(PageFiles(std::string(GetPrivateTempFolder("scan-"))).empty())
        << "pages removed after Cancel";
}

// "Scannen" makes a new invoice: the scan becomes the invoice dialog's document and, on OK,
// the stored invoice's document in the documents folder.
TEST_F(ScanDialogTest, TheScanBecomesTheNewInvoicesDocument) {
    RegisterPdfDocumentServices();
    StoreCompany(4711, "Muster GmbH");
    answers = {IDNO};
    CString shownDocument;
    plan = {false, false, 1, [&](CUniScanDlg* dlg) {
                Inside([&] {
                    auto* invoice = OpenDialog<CRechnungDlg>();
                    ASSERT_NE(invoice, nullptr);
                    shownDocument = invoice->CurrentDocument();
                    Type(invoice, CRechnungDlg::kCompany, "4711 Muster GmbH");
                    Type(invoice, CRechnungDlg::kNumber, "SCAN-1");
                    Type(invoice, CRechnungDlg::kDate, "01.12.2026");
                    Type(invoice, CRechnungDlg::kGross, "119");
                    Click(invoice, IDOK);
                });
                Click(dlg, IDOK);
            }};
    used = false;
    driver.start();
    CZulauf z;
    ASSERT_TRUE(z.CreateFromScan(&mainWnd));
    driver.stop();
    EXPECT_NE(std::string(shownDocument).find("/tmp/scan-"), std::string::npos) << shownDocument.GetString();
    const CString stored = z.GetDocumentPath();
    ASSERT_FALSE(stored.IsEmpty());
    EXPECT_NE(std::string(stored).find("/pdf/"), std::string::npos) << stored.GetString();
    EXPECT_EQ(ReadPdfInfo(std::string(stored)).pages, 1);
    CZulauf back;
    ASSERT_TRUE(GetMainStore().LoadById(back, z.m_id));
    EXPECT_EQ(back.m_nummer, CString("SCAN-1"));
    EXPECT_EQ(back.GetDocumentPath(), stored);
}

} // namespace
