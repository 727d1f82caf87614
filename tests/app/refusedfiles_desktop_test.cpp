// Files of the data folder that the program refuses, as a user meets them on a desktop: settings
// and a book that are FIFOs (the window comes up, the message says what they are), settings that
// are a link (told at each start, a sort on a list page changes nothing behind the link), settings
// put in the way while the program runs (told once), a group or payment-method file that is a
// link or a FIFO (the file-error box at the start and at the options page's tile, nothing written
// behind it), the group file made a folder while a new group is entered from the invoice dialog
// (one box that says it is a folder), and a damaged book (one file-error box at the start with the
// way back from the backups that are there, then at most one for each click in the side bar), and a
// book crafted by hand to nearly 2^31 blocks (the window within seconds and with little memory). The
// program's boxes are printed and answered by its test build (ZULAUF_TEST_BOXES), or answered with
// Return where a picture shows them. A document that is a link or a FIFO is named as refused on
// the detail page and in the invoice dialog's preview, whose "Drucken" is disabled
// (ZULAUF_TEST_TEXTS shows the texts); a FIFO picked outside as the archive of a restore is named
// with what it is.
// Pictures "desktop-fifo-settings-and-book*.png", "desktop-linked-settings.png",
// "desktop-refused-groups-*.png", "desktop-damaged-book-*.png", "desktop-crafted-book-*.png",
// "desktop-refused-document-*.png" and "desktop-restore-fifo-*.png" in the build folder.
#include "datafolder.h"
#include "desktopsession.h"
#include "platform/sys/codepage.h"
#include "tests/documents/pdfmaker.h"
#include "tests/store/storetest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The box lines the test build printed since `from`.
std::vector<std::string> BoxesIn(const std::string& output, size_t from = 0) {
    std::vector<std::string> boxes;
    std::istringstream lines(output.substr(std::min(from, output.size())));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
    return boxes;
}

// Reads what the program prints for `ms` (the test build's box lines and texts), where a plain
// sleep would leave them unread (and would let them fill the pipe and hold the program).
void Drain(Child& program, int ms) {
    program.WaitFor("\x01", ms);
}

int Count(const std::vector<std::string>& boxes, const std::string& part) {
    int n = 0;
    for (const std::string& box : boxes) n += box.find(part) != std::string::npos;
    return n;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines "text <id>: ..." the test build printed since `from` for the control `id`.
std::vector<std::string> TextsIn(const std::string& output, int id, size_t from = 0) {
    std::vector<std::string> texts;
    const std::string head = "text " + std::to_string(id) + ": ";
    std::istringstream lines(output.substr(std::min(from, output.size())));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0) texts.push_back(line.substr(head.size()));
    return texts;
}

constexpr int kOpenX = 61, kOpenY = 185;         // "Offen" in the side bar
constexpr int kInvoicesX = 80, kInvoicesY = 240; // "Rechnungen"
constexpr int kGrossX = 1464, kGrossY = 169;     // "Gesamt" in the invoice list's header
constexpr int kOptionsX = 83, kOptionsY = 562;   // "Einstellungen"
constexpr int kPaymentTileX = 382, kPaymentTileY = 346; // "Zahlarten einstellen..." (options page)
constexpr int kGroupTileX = 1199, kGroupTileY = 346;    // "Gruppen ändern..." (options page)

// Puts a FIFO, or a link to `outside`, in the place of the file at `at`.
void PutInTheWay(const fs::path& at, bool fifo, const fs::path& outside) {
    fs::remove(at);
    if (fifo)
        ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
    else
        fs::create_symlink(outside, at);
}

class RefusedFilesDesktop : public DesktopSession {
protected:
    // "Rechnungen", a sort by "Gesamt" there and back to "Offen": the page and the sort the
    // program keeps in the settings.
    void SortOnAnotherPage(Child& program) {
        Click(kInvoicesX, kInvoicesY);
        Drain(program, 1500);
        Click(kGrossX, kGrossY);
        Drain(program, 1000);
        Click(kOpenX, kOpenY);
        Drain(program, 1500);
    }
    // Waits for the first paint, answering every box with Return meanwhile; true when it came.
    bool UpThroughBoxes(Child& program) {
        for (int i = 0; i < 60 && !program.WaitFor("painted\n", 1000); ++i) Keys({"Return"});
        return program.WaitFor("painted\n", 1000);
    }
};

} // namespace

// The settings and the book are FIFOs (anyone may make one in a shared folder): the start does
// not wait for a partner that never comes; the message about the settings and the file-error box
// of the book say what the files are, and the main window comes up.
TEST_F(RefusedFilesDesktop, FifosAsSettingsAndBookLetTheWindowComeUpWithTheMessage) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    fs::remove(home / "daten/zulauf3.vdt");
    ASSERT_EQ(::mkfifo((home / "daten/data.ini").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo((home / "daten/zulauf3.vdt").c_str(), 0666), 0);
    Child program = StartProgram(home.string(), {}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    std::string seen;
    for (const char* picture :
         {"desktop-fifo-settings-and-book.png", "desktop-fifo-settings-and-book-2.png"}) {
        const std::string box = WaitForActive([&](const std::string& w) { return w != seen; }, 30000);
        ASSERT_FALSE(box.empty()) << "no message for " << picture << ": " << program.output;
        ::usleep(600000);
        Picture(picture);
        Tool({kXdotool, "windowactivate", "--sync", box});
        Keys({"Return"});
        seen = box;
    }
    ASSERT_TRUE(UpThroughBoxes(program)) << "no window: " << program.output;
    ::usleep(800000);
    Picture("desktop-fifo-settings-and-book-window.png");
    EndProgram(program);
    EXPECT_TRUE(fs::is_fifo(home / "daten/data.ini"));
    EXPECT_TRUE(fs::is_fifo(home / "daten/zulauf3.vdt"));
}

// daten/data.ini a link to a file outside: each start says once which settings file it is and that
// the program works without its settings until it is replaced; a sort on "Rechnungen" and a page
// change after it write nothing through the link, and the next start says it again.
TEST_F(RefusedFilesDesktop, LinkedSettingsAreToldAndNothingIsWrittenThroughThem) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    const fs::path outside = fs::canonical(m_dir.path()) / "fremd.ini";
    std::ofstream(outside) << "[GLOBAL]\nChildID=2\n";
    fs::remove(home / "daten/data.ini");
    fs::create_symlink(outside, home / "daten/data.ini");
    const std::string before = ReadAll(outside);
    for (int start = 0; start < 2; ++start) {
        Child program = StartProgram(home.string(), {"ZULAUF_TEST_BOXES=1"}, TestProgramPath());
        ASSERT_GT(program.pid, 0);
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        Drain(program, 1500);
        if (start == 0) Picture("desktop-linked-settings.png");
        const auto boxes = BoxesIn(program.output);
        ASSERT_EQ(Count(boxes, "Einstellungsdatei nicht verwendet"), 1) << program.output;
        for (const std::string& box : boxes)
            if (box.find("Einstellungsdatei") != std::string::npos) {
                EXPECT_NE(box.find((home / "daten/data.ini").string()), std::string::npos) << box;
                EXPECT_NE(box.find("Verknüpfung"), std::string::npos) << box;
                EXPECT_NE(box.find("bis die Datei durch eine gewöhnliche Datei ersetzt ist"),
                          std::string::npos)
                    << box;
            }
        const size_t told = program.output.size();
        SortOnAnotherPage(program);
        EXPECT_TRUE(BoxesIn(program.output, told).empty()) << "told again: " << program.output.substr(told);
        EndProgram(program);
        EXPECT_EQ(ReadAll(outside), before) << "written through the link";
        EXPECT_TRUE(fs::is_symlink(home / "daten/data.ini"));
    }
}

// A book zeroed over its length, started with and without archives in backup/: one file-error box
// and the message of a damaged book at the start, which names the newest archive there (a user's
// own one newer than an automatic one) or says that there is none; then three clicks in the side
// bar bring at most one box each.
TEST_F(RefusedFilesDesktop, ADamagedBookIsToldOnceAtTheStartAndOnceAClick) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    fs::create_directories(home / "daten");
    fs::create_directories(home / "backup");
    const std::string zeros(size_t(1) << 20, '\0');
    std::ofstream(home / "daten/zulauf3.vdt", std::ios::binary) << zeros;
    for (const bool archives : {false, true}) {
        SCOPED_TRACE(archives ? "with archives" : "without archives");
        if (archives) {
            std::ofstream(home / "backup/AutoBackup.zip") << "PK";
            std::ofstream(home / "backup/sicherung-mai.zip") << "PK";
            const auto now = fs::file_time_type::clock::now();
            fs::last_write_time(home / "backup/AutoBackup.zip", now - std::chrono::hours(48));
            fs::last_write_time(home / "backup/sicherung-mai.zip", now - std::chrono::hours(2));
        }
        Child program = StartProgram(home.string(), {"ZULAUF_TEST_BOXES=1"}, TestProgramPath());
        ASSERT_GT(program.pid, 0);
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        Drain(program, 1500);
        const auto atStart = BoxesIn(program.output);
        EXPECT_EQ(Count(atStart, "Dateifehler"), 1) << program.output;
        ASSERT_EQ(Count(atStart, "Datendatei beschädigt"), 1) << program.output;
        for (const std::string& box : atStart)
            if (box.find("Datendatei beschädigt") != std::string::npos) {
                EXPECT_NE(box.find((home / "daten/zulauf3.vdt").string()), std::string::npos) << box;
                EXPECT_NE(box.find("Wiederherstellen"), std::string::npos) << box;
                const std::string named = archives ? (home / "backup/sicherung-mai.zip").string()
                                                   : std::string("liegt keine Sicherung");
                EXPECT_NE(box.find(named), std::string::npos) << box;
                EXPECT_EQ(box.find("AutoBackup*"), std::string::npos) << box;
            }
        const struct {
            int x, y;
        } clicks[] = {{kInvoicesX, kInvoicesY}, {kOpenX, kOpenY}, {kInvoicesX, kInvoicesY}};
        for (const auto& click : clicks) {
            const size_t before = program.output.size();
            Click(click.x, click.y);
            Drain(program, 2000);
            EXPECT_LE(BoxesIn(program.output, before).size(), 1u) << program.output.substr(before);
        }
        Picture(archives ? "desktop-damaged-book-with-archives.png"
                         : "desktop-damaged-book-without-archives.png");
        EndProgram(program);
        EXPECT_TRUE(ReadAll(home / "daten/zulauf3.vdt") == zeros) << "the book was written";
    }
}

namespace {

constexpr int kFirstRowX = 700, kFirstRowY = 192;              // the open list's first row
constexpr int kDetailViewX = 300, kDetailViewY = 500;          // the detail page's document
constexpr int kInvoicePreviewX = 1200, kInvoicePreviewY = 550; // the invoice dialog's preview
constexpr int kDetailPageLine = 1107, kPreviewPageLine = 1077, kPreviewPrint = 1078;
constexpr int kPrintFromRight = 186, kPrintFromBottom = 59; // "Drucken" from the preview's corner

// A data folder with one open invoice whose document is "beleg.pdf".
bool MakeBookWithADocument(const fs::path& home) {
    for (const char* sub : {"daten", "pdf", "tmp", "backup"}) fs::create_directories(home / sub);
    std::ofstream(home / "daten/data.ini") << "[GLOBAL]\nChildID=0\nAutoUpdateService=0\n";
    CVarBase store(CString((home / "daten/zulauf3.vdt").c_str()));
    if (!store.Open()) return false;
    CFirma firma;
    firma.m_nummer = 1;
    firma.m_name = "B\xFCrobedarf Krause KG";
    if (!store.Insert(firma, TRUE)) return false;
    CZulauf z;
    z.m_firmaId = int32_t(firma.m_id);
    z.m_nummer = "BK-2026-117";
    z.m_text = "Druckerpapier";
    z.m_datum.SetToday();
    z.m_faellig.SetToday();
    z.m_faellig.AddDays(14);
    z.m_mwstSatz[1] = 700;
    z.m_mwstSatz[2] = 1900;
    z.m_betrag[2] = 4760;
    z.m_dokument = "beleg.pdf";
    const bool stored = store.Insert(z, TRUE);
    store.Close();
    return stored;
}

} // namespace

// The invoice's document in pdf/ is a link to a PDF outside or a FIFO: the detail page tells the
// file-error box, then its page line says that the document is not readable (no page count) and
// its page names the file with the reason; a click on the document opens the invoice dialog, a
// click on its preview the large preview, which says the same and keeps "Drucken" disabled: a
// click on it opens no print dialog and no box. Nothing behind the link is changed.
TEST_F(RefusedFilesDesktop, ARefusedDocumentIsNamedOnTheDetailPageAndInThePreview) {
    const fs::path outside = fs::canonical(m_dir.path()) / "draussen.pdf";
    PdfMaker pdf;
    PageSpec page;
    page.items = {{60, 780, "Rechnung BK-2026-117", 14}};
    pdf.pages = {page};
    std::ofstream(outside, std::ios::binary) << pdf.Build();
    const std::string outsideBefore = ReadAll(outside);
    const struct {
        const char* kind;
        const char* reason; // in the box
        std::function<bool(const fs::path&)> plant;
    } cases[] = {
        {"link", "Verknüpfung",
         [&](const fs::path& p) {
             fs::create_symlink(outside, p);
             return true;
         }},
        {"fifo", "keine gewöhnliche Datei, sondern eine benannte Pipe (FIFO)",
         [](const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const fs::path home = fs::canonical(m_dir.path()) / (std::string("ordner-") + c.kind);
        ASSERT_TRUE(MakeBookWithADocument(home));
        const std::string document = (home / "pdf/beleg.pdf").string();
        ASSERT_TRUE(c.plant(document));
        Child program =
            StartProgram(home.string(), {"ZULAUF_TEST_BOXES=1", "ZULAUF_TEST_TEXTS=1"}, TestProgramPath());
        ASSERT_GT(program.pid, 0);
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        Drain(program, 1500);
        const std::string main = ActiveWindow();

        // The detail page, by a double click on the invoice in the open list.
        Click(kOpenX, kOpenY);
        Drain(program, 1500);
        size_t from = program.output.size();
        Click(kFirstRowX, kFirstRowY, 2);
        Drain(program, 2500);
        auto boxes = BoxesIn(program.output, from);
        ASSERT_EQ(boxes.size(), 1u) << program.output.substr(from);
        EXPECT_NE(boxes[0].find("Dateifehler"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(document), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(c.reason), std::string::npos) << boxes[0];
        auto lines = TextsIn(program.output, kDetailPageLine, from);
        ASSERT_FALSE(lines.empty()) << program.output.substr(from);
        EXPECT_EQ(lines.back(), "<h1>Dokument nicht lesbar");
        Picture(std::string("desktop-refused-document-") + c.kind + "-page.png");

        // The invoice dialog, by a click on the document, and its preview, by a click on its own.
        // The invoice dialog tells the file-error box once more; the preview tells it again only
        // when the command ended in between, which a box the test build answers without any input
        // does not always bring about.
        from = program.output.size();
        Click(kDetailViewX, kDetailViewY);
        const std::string invoice = WaitForActiveOtherThan(main);
        ASSERT_FALSE(invoice.empty()) << "no invoice dialog: " << program.output.substr(from);
        Drain(program, 1000);
        Click(kInvoicePreviewX, kInvoicePreviewY);
        const std::string preview = WaitForActiveOtherThan(invoice);
        ASSERT_FALSE(preview.empty()) << "no preview: " << program.output.substr(from);
        Drain(program, 1500);
        boxes = BoxesIn(program.output, from);
        ASSERT_GE(boxes.size(), 1u) << program.output.substr(from);
        EXPECT_LE(boxes.size(), 2u) << program.output.substr(from);
        for (const std::string& box : boxes) EXPECT_NE(box.find(document), std::string::npos) << box;
        lines = TextsIn(program.output, kPreviewPageLine, from);
        ASSERT_FALSE(lines.empty()) << program.output.substr(from);
        EXPECT_EQ(lines.back(), "<h1>Dokument nicht lesbar");
        EXPECT_NE(program.output.find("enabled " + std::to_string(kPreviewPrint) + ": 0", from),
                  std::string::npos)
            << program.output.substr(from);
        Picture(std::string("desktop-refused-document-") + c.kind + "-preview.png");

        // "Drucken": disabled, so its click opens nothing and says nothing.
        const QRect place = Place(preview);
        from = program.output.size();
        Click(place.right() - kPrintFromRight, place.bottom() - kPrintFromBottom);
        Drain(program, 1500);
        EXPECT_EQ(ActiveWindow(), preview) << "a window came up over the preview";
        EXPECT_TRUE(BoxesIn(program.output, from).empty()) << program.output.substr(from);
        Keys({"Escape"});
        EXPECT_EQ(WaitForActiveOtherThan(preview), invoice);
        Keys({"Escape"});
        Drain(program, 800);
        EndProgram(program);
        EXPECT_EQ(ReadAll(outside), outsideBefore);
        EXPECT_EQ(fs::symlink_status(document).type(),
                  std::string(c.kind) == "link" ? fs::file_type::symlink : fs::file_type::fifo);
    }
}

// A FIFO outside the data folder picked as the archive of a restore ("Wiederherstellen" on the
// options page, its path typed into the open dialog): the question for an archive without its
// information, answered with OK, then the message that refuses the restore names the file and
// says that it is a named pipe, in words of its own (not the data folder's rule, and no markup
// shown as text). Nothing waits for the FIFO's partner and the data stay as they were. Pictures
// "desktop-restore-fifo-*.png".
TEST_F(RefusedFilesDesktop, ARestoreOfAFifoPickedOutsideNamesItAndWhatItIs) {
    constexpr int kRestoreTileX = 394, kRestoreTileY = 531; // "Wiederherstellen" on the options page
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 10, 2));
    std::ofstream(home / "daten/data.ini") << "[GLOBAL]\nChildID=0\nAutoUpdateService=0\n";
    const std::string book = ReadAll(home / "daten/zulauf3.vdt");
    fs::create_directories(m_dir / "fremd");
    const std::string fifo = (fs::canonical(m_dir.path()) / "fremd/sicherung.zip").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    Child program = StartProgram(home.string(), {"ZULAUF_TEST_TEXTS=1"}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    Drain(program, 1500);
    const std::string main = ActiveWindow();
    Click(kRestoreTileX, kRestoreTileY);
    const std::string open = WaitForActiveOtherThan(main);
    ASSERT_FALSE(open.empty()) << "no open dialog";
    Drain(program, 800);
    Type(fifo);
    Keys({"Return"});
    const std::string question = WaitForActiveOtherThan(open);
    ASSERT_FALSE(question.empty()) << "no question";
    Drain(program, 800);
    Picture("desktop-restore-fifo-question.png");
    size_t from = program.output.size();
    Keys({"shift+Tab", "space"}); // OK (the default is "Abbrechen")
    const std::string refusal =
        WaitForActive([&](const std::string& w) { return w != question && w != main; });
    ASSERT_FALSE(refusal.empty()) << "no message: " << program.output.substr(from);
    Drain(program, 1000);
    Picture("desktop-restore-fifo-refused.png");
    const std::string said = program.output.substr(from);
    const size_t at = said.find("Sicherung nicht lesbar");
    ASSERT_NE(at, std::string::npos) << said;
    const std::string box = said.substr(at, said.find('\n', at) - at);
    EXPECT_NE(box.find("Die Sicherungsdatei " + fifo +
                       " ist keine gewöhnliche Datei, sondern eine benannte Pipe (FIFO)."),
              std::string::npos)
        << box;
    EXPECT_EQ(box.find("Datenordner"), std::string::npos) << box;
    EXPECT_EQ(box.find("&lt;"), std::string::npos) << box;
    Keys({"Return"});
    Drain(program, 800);
    EndProgram(program);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(ReadAll(home / "daten/zulauf3.vdt") == book) << "the book was changed";
}

// daten/data.ini replaced by a link or a FIFO while the program runs: the first setting the program
// writes after that (the page and the sort it keeps) brings the message about the settings file
// once, naming the file and what it is; the next writes say nothing, and nothing is written
// behind the link.
TEST_F(RefusedFilesDesktop, SettingsPutInTheWayWhileTheProgramRunsAreToldOnce) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    const fs::path outside = fs::canonical(m_dir.path()) / "fremd.ini";
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        fs::remove(home / "daten/data.ini");
        std::ofstream(home / "daten/data.ini") << "[GLOBAL]\r\nChildID=2\r\n";
        std::ofstream(outside) << "[GLOBAL]\nChildID=2\n";
        Child program = StartProgram(home.string(), {"ZULAUF_TEST_BOXES=1"}, TestProgramPath());
        ASSERT_GT(program.pid, 0);
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        Drain(program, 1500);
        EXPECT_TRUE(BoxesIn(program.output).empty()) << program.output;
        PutInTheWay(home / "daten/data.ini", fifo, outside);
        const size_t before = program.output.size();
        for (int round = 0; round < 2; ++round) SortOnAnotherPage(program);
        const auto boxes = BoxesIn(program.output, before);
        EXPECT_EQ(boxes.size(), 1u) << program.output.substr(before);
        EXPECT_EQ(Count(boxes, "Einstellungsdatei nicht verwendet"), 1) << program.output.substr(before);
        for (const std::string& box : boxes) {
            EXPECT_NE(box.find((home / "daten/data.ini").string()), std::string::npos) << box;
            EXPECT_NE(box.find(fifo ? "benannte Pipe (FIFO)" : "Verknüpfung"), std::string::npos) << box;
        }
        EndProgram(program);
        EXPECT_EQ(ReadAll(outside), "[GLOBAL]\nChildID=2\n") << "written through the link";
        EXPECT_TRUE(fifo ? fs::is_fifo(home / "daten/data.ini") : fs::is_symlink(home / "daten/data.ini"));
    }
}

// daten/regruppen.txt or daten/zahlarten.txt a link to a file outside or a FIFO: the start and the
// options page's tile of the list ("Rechnungsgruppen", "Zahlarten") each show the file-error box
// that names the file and says what it is, once; the tile opens no list to change, and the file
// outside stays as it was.
TEST_F(RefusedFilesDesktop, ARefusedGroupOrPaymentFileIsToldAtTheStartAndAtItsTile) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    const fs::path outside = fs::canonical(m_dir.path()) / "fremd.txt";
    const std::string foreign = "default=0\r\n0;7;Fremde Gruppe;0;0;0\r\n";
    const struct {
        const char* file;
        int tileX, tileY;
    } lists[] = {{"regruppen.txt", kGroupTileX, kGroupTileY},
                 {"zahlarten.txt", kPaymentTileX, kPaymentTileY}};
    for (const auto& list : lists) {
        for (const bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(list.file) + (fifo ? " a FIFO" : " a link"));
            const fs::path file = home / "daten" / list.file;
            std::ofstream(outside, std::ios::binary) << foreign;
            PutInTheWay(file, fifo, outside);
            const std::string named = file.string(), what = fifo ? "benannte Pipe (FIFO)" : "Verknüpfung";
            auto told = [&](const std::vector<std::string>& boxes) {
                int n = 0;
                for (const std::string& box : boxes)
                    if (box.find(named) != std::string::npos) {
                        ++n;
                        EXPECT_NE(box.find("Dateifehler"), std::string::npos) << box;
                        EXPECT_NE(box.find(what), std::string::npos) << box;
                    }
                return n;
            };
            Child program = StartProgram(home.string(), {"ZULAUF_TEST_BOXES=1"}, TestProgramPath());
            ASSERT_GT(program.pid, 0);
            ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
            Drain(program, 1500);
            const auto atStart = BoxesIn(program.output);
            EXPECT_EQ(told(atStart), 1) << program.output;
            Click(kOptionsX, kOptionsY);
            Drain(program, 1500);
            const std::string main = ActiveWindow();
            const size_t before = program.output.size();
            Click(list.tileX, list.tileY);
            Drain(program, 2000);
            const auto atTile = BoxesIn(program.output, before);
            EXPECT_EQ(atTile.size(), 1u) << program.output.substr(before);
            EXPECT_EQ(told(atTile), 1) << program.output.substr(before);
            EXPECT_EQ(ActiveWindow(), main) << "a list dialog opened over a refused file";
            EndProgram(program);
            EXPECT_EQ(ReadAll(outside), foreign) << "written through the link";
            EXPECT_TRUE(fifo ? fs::is_fifo(file) : fs::is_symlink(file));
            fs::remove(file);
        }
    }
}

// The same as the user sees it: the group file a FIFO, the box at the start and the one at the
// tile "Rechnungsgruppen" pictured and answered with Return.
TEST_F(RefusedFilesDesktop, PicturesOfARefusedGroupFile) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    ASSERT_EQ(::mkfifo((home / "daten/regruppen.txt").c_str(), 0666), 0);
    Child program = StartProgram(home.string(), {}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    const std::string box = WaitForActive([](const std::string&) { return true; }, 30000);
    ASSERT_FALSE(box.empty()) << program.output;
    ::usleep(800000);
    Picture("desktop-refused-groups-start.png");
    ASSERT_TRUE(UpThroughBoxes(program)) << "no window: " << program.output;
    ::usleep(1000000);
    Click(kOptionsX, kOptionsY);
    ::usleep(1500000);
    const std::string main = ActiveWindow();
    Click(kGroupTileX, kGroupTileY);
    const std::string tileBox = WaitForActiveOtherThan(main, 10000);
    ASSERT_FALSE(tileBox.empty()) << "no box at the tile: " << program.output;
    ::usleep(800000);
    Picture("desktop-refused-groups-tile.png");
    Keys({"Return"});
    ::usleep(800000);
    EXPECT_EQ(ActiveWindow(), main);
    EndProgram(program);
    EXPECT_TRUE(fs::is_fifo(home / "daten/regruppen.txt"));
}

// daten/regruppen.txt made a folder while a new group is entered from the invoice dialog's group
// list (the list was read before): OK in the group's dialog brings one file-error box, which names
// the file and says that it is a folder, not that a rename was refused; once it is answered the
// invoice dialog is back, no second box comes, and the folder stays. The box as the user sees it:
// picture "desktop-refused-groups-folder.png".
TEST_F(RefusedFilesDesktop, AGroupFileMadeAFolderWhileANewGroupIsEnteredIsToldOnce) {
    constexpr int kNewX = 61, kNewY = 34;                // "Neu" in the list's command bar
    constexpr int kNewInvoiceX = 123, kNewInvoiceY = 63; // "Neue Rechnung" in its menu
    constexpr int kGroupListX = 827, kGroupListY = 437;  // the invoice dialog's group list
    constexpr int kNewGroupX = 820, kNewGroupY = 488;    // "Neue Gruppe hinzufügen..." below the one group
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    const fs::path groups = home / "daten/regruppen.txt";
    Child program = StartProgram(home.string(), {"ZULAUF_TEST_TEXTS=1"}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    Drain(program, 1500);
    const std::string main = ActiveWindow();
    Click(kOpenX, kOpenY);
    Drain(program, 1500);
    Click(kNewX, kNewY);
    Drain(program, 800);
    Click(kNewInvoiceX, kNewInvoiceY);
    const std::string invoice = WaitForActiveOtherThan(main);
    ASSERT_FALSE(invoice.empty()) << "no invoice dialog";
    Drain(program, 1000);
    Click(kGroupListX, kGroupListY);
    Drain(program, 1000);
    Click(kNewGroupX, kNewGroupY);
    const std::string entry = WaitForActiveOtherThan(invoice);
    ASSERT_FALSE(entry.empty()) << "no group dialog";
    Drain(program, 800);
    Type("Lager");
    fs::remove(groups);
    fs::create_directory(groups);
    const size_t from = program.output.size();
    Keys({"Return"});
    const std::string box =
        WaitForActive([&](const std::string& w) { return w != entry && w != invoice && w != main; });
    ASSERT_FALSE(box.empty()) << "no box: " << program.output.substr(from);
    Drain(program, 1000);
    Picture("desktop-refused-groups-folder.png");
    Tool({kXdotool, "windowactivate", "--sync", box});
    Keys({"Return"});
    EXPECT_EQ(WaitForActiveOtherThan(box), invoice);
    Drain(program, 2000);
    EXPECT_EQ(ActiveWindow(), invoice) << "a second box";
    std::vector<std::string> told;
    std::istringstream lines(program.output.substr(from));
    for (std::string line; std::getline(lines, line);)
        if (line.find("Dateifehler") != std::string::npos) told.push_back(line);
    ASSERT_EQ(told.size(), 1u) << program.output.substr(from);
    EXPECT_NE(told[0].find(groups.string()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("keine gewöhnliche Datei, sondern ein Ordner"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("Zugriff verweigert"), std::string::npos) << told[0];
    Keys({"Escape"});
    Drain(program, 800);
    EndProgram(program);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(groups)));
}

// A book crafted by hand, which no power cut leaves: a few invoices stretched with holes to nearly
// 2^31 blocks (512 GB), with a journal entry in the store's own format one block past its end, or
// with a header count near 2^31 over it; or stretched to nearly 2^32 blocks (a terabyte) under a
// header whose move count near 2^32 vouches for a count as far. Each start shows the main window
// within seconds and stays small. The entry is kept aside (the store's log names where) and the
// invoices are listed with no box: the last row opens as the last invoice stored; so they are
// under the crafted move count (the holes hold no record). A count the header cannot vouch for is
// told as a damaged book, in the message that names the newest archive, and the window comes up
// once it is answered. The file keeps its length. Pictures "desktop-crafted-book-*.png".
TEST_F(RefusedFilesDesktop, ACraftedBookNeitherFreezesTheStartNorTakesGigabytes) {
    constexpr int kWindowMs = 30000;   // a start takes a few seconds at most
    constexpr int kNumberField = 1013; // the invoice dialog's number
    enum Kind { kEntry, kCount, kMoves };
    const struct {
        const char* name;
        Kind kind;          // a count near 2^31 comes with an archive in backup/
        uint64_t stretched; // the file's blocks
    } cases[] = {{"entry", kEntry, kStretchedBlocks},
                 {"count", kCount, kStretchedBlocks},
                 {"moves", kMoves, (uint64_t(1) << 32) - 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool listed = c.kind != kCount;
        const fs::path home = fs::canonical(m_dir.path()) / (std::string("ordner-") + c.name);
        ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 12, 3));
        const fs::path book = home / "daten/zulauf3.vdt", archive = home / "backup/sicherung-mai.zip";
        if (c.kind != kEntry) {
            std::fstream file(book, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(CVarBase::kHeaderBlocks);
            file << Le32(uint32_t(c.stretched - 10));
            if (c.kind == kMoves) file << Le32(uint32_t(c.stretched - 1000));
            std::ofstream(archive) << "PK";
        }
        fs::resize_file(book, c.stretched * 256);
        if (c.kind == kEntry) {
            ASSERT_TRUE(PlantJournalEntry(book.string(), kStretchedBlocks + 1));
        }
        std::vector<std::string> env = {"ZULAUF_TEST_TEXTS=1"};
        if (listed) env.push_back("ZULAUF_TEST_BOXES=1"); // any box is printed (none is wanted)
        const auto started = std::chrono::steady_clock::now();
        Child program = StartProgram(home.string(), env, TestProgramPath());
        ASSERT_GT(program.pid, 0);
        // The file-error box, then the message of the damaged book (pictured), each answered.
        std::string missing, seen; // what did not come in time
        for (int box = 0; !listed && box < 2 && missing.empty(); ++box) {
            seen = WaitForActive([&](const std::string& w) { return w != seen; }, kWindowMs);
            if (seen.empty()) {
                missing = box == 0 ? "the file-error box" : "the message of the damaged book";
                break;
            }
            Drain(program, 600);
            if (box == 1) Picture("desktop-crafted-book-count-message.png");
            Tool({kXdotool, "windowactivate", "--sync", seen});
            Keys({"Return"});
        }
        if (missing.empty() && !program.WaitFor("painted\n", kWindowMs)) missing = "the main window";
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const uint64_t resident = MemoryOf(program.pid, "VmHWM:"), space = MemoryOf(program.pid, "VmPeak:");
        std::cout << "[ memory   ] " << c.name << ": " << (resident >> 20) << " MB resident, "
                  << (space >> 20) << " MB address space at most, " << seconds << " s\n";
        if (!missing.empty()) {
            program.WaitExit(0); // ends it
            FAIL() << missing << " did not come within " << seconds << " s: " << program.output;
        }
        // Little memory, resident or only reserved (an index of 2^31 blocks asks for 25 GB).
        EXPECT_LT(resident, uint64_t(300) << 20);
        EXPECT_LT(space, uint64_t(2) << 30);
        Drain(program, 1500);
        Picture(std::string("desktop-crafted-book-") + c.name + ".png");
        if (listed) {
            EXPECT_TRUE(BoxesIn(program.output).empty()) << program.output;
            const std::string log = ReadAll(home / "daten/zulauf3.vdt-log.txt");
            if (c.kind == kEntry) {
                EXPECT_NE(log.find("REACHING TOO FAR PAST THE FILE'S END KEPT IN " + book.string() +
                                   "-journal-aside"),
                          std::string::npos)
                    << log;
            }
            // The last row, by a click on the first and End, opens as the last invoice stored.
            Click(kFirstRowX, kFirstRowY);
            Keys({"End", "Return"});
            Drain(program, 2000);
            const auto numbers = TextsIn(program.output, kNumberField);
            EXPECT_TRUE(!numbers.empty() && numbers.back() == "RE-000012") << program.output;
            Keys({"Escape"});
            Drain(program, 800);
        } else {
            int told = 0;
            std::istringstream lines(program.output);
            for (std::string line; std::getline(lines, line);)
                if (line.find("<h1>Datendatei beschädigt") != std::string::npos) {
                    ++told;
                    EXPECT_NE(line.find(book.string()), std::string::npos) << line;
                    EXPECT_NE(line.find(archive.string()), std::string::npos) << line;
                }
            EXPECT_EQ(told, 1) << program.output;
        }
        EndProgram(program);
        EXPECT_EQ(fs::file_size(book), c.stretched * 256);
    }
}
