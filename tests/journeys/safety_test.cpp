// The data's safety as a user meets it: a backup into a ZIP archive from the options page, an
// invoice deleted in the open list, the backup restored (the program starts again on its own)
// and the invoice back; then a second copy of the program on the same data folder enters an
// invoice while the first one enters another, and both are kept. And a backup of a data folder
// with a document that is a link under a long name and one whose name the archive cannot carry:
// the message names both whole, each with its reason.
#include "journey.h"

#include "platform/zip/ziparchive.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

constexpr journey::Point kBackupTile{380, 616};  // "Datensicherung" on the options page
constexpr journey::Point kRestoreTile{394, 531}; // "Wiederherstellen"
constexpr journey::Point kSideOpen{60, 184};     // the side bar's "Offen"
constexpr journey::Point kSideOptions{83, 562};  // "Einstellungen"
constexpr journey::Point kSideQuit{71, 618};     // "Beenden"
constexpr journey::Point kFirstRow{700, 192};    // the open list's first row

const std::vector<std::string> kCompanies = {"Elektro Wagner OHG", "Druckerei Sommer KG", "Spedition Hansen"};
const std::vector<journey::SeededInvoice> kInvoices = {
    {"EW-77", 0, "Leuchten", 3, 35500},
    {"DS-1001", 1, "Flyer", 2, 23800},
    {"SH-2026-12", 2, "Fracht", 1, 59500},
};

class Safety : public Journey {
protected:
    // Waits for the main window of the program that started again after the first ended, and
    // gives it the keys. (The X server may give the new window the id the old one had.)
    std::string WaitForNewMainWindow(int ms = 60000) {
        for (int i = 0; i < ms / 200; ++i) {
            std::istringstream ids(
                Tool({kXdotool, "search", "--onlyvisible", "--name", "^Rechnungszulaufsbuch$"}));
            for (std::string w; std::getline(ids, w);)
                if (!w.empty() && w.find_first_not_of("0123456789") == std::string::npos) {
                    Tool({kXdotool, "windowactivate", "--sync", w});
                    return w;
                }
            ::usleep(200000);
        }
        return std::string();
    }
    // The message that ends a backup or a restore: the first active window that is none of
    // `before` and not the progress dialog, which a loaded machine shows long enough to be the
    // active window for a while ("" after 30 s).
    std::string MessageAfterProgress(const std::vector<std::string>& before) {
        return WaitForActive(
            [&](const std::string& w) {
                if (std::find(before.begin(), before.end(), w) != before.end()) return false;
                const std::string name = Tool({kXdotool, "getwindowname", w});
                return name.find("Datensicherung") == std::string::npos &&
                       name.find("Daten wiederherstellen") == std::string::npos;
            },
            30000);
    }
    // "Daten jetzt sichern..." on the options page, the archive's name typed into the save
    // dialog: the message that ends the backup is pictured and answered; the archive is there.
    void BackUp(const std::string& archive, const std::string& picture) {
        ClickAt(kBackupTile);
        const std::string save = Dialog("the backup's save dialog");
        Type(archive);
        Keys({"Return"});
        const std::string box = MessageAfterProgress({save, m_main});
        ASSERT_FALSE(box.empty()) << "the backup said nothing";
        ::usleep(500000);
        Picture(picture);
        Keys({"Return"});
        ASSERT_TRUE(Closed(box));
        ASSERT_TRUE(std::filesystem::exists(archive));
    }
    // "Beenden" in the side bar of the window `window`; waits until it is gone.
    void Quit(const std::string& window) {
        Tool({kXdotool, "windowactivate", "--sync", window});
        ::usleep(300000);
        ClickAt(kSideQuit);
        for (int i = 0;
             i < 100 && Tool({kXdotool, "getwindowname", window}).find("Rechnungszulaufsbuch") == 0; ++i)
            ::usleep(200000);
        ::usleep(1000000);
    }
};

TEST_F(Safety, BackupDeleteRestoreAndASecondCopy) {
    const std::string home = m_dir / "home";
    ASSERT_TRUE(journey::WriteBook(home, kCompanies, kInvoices));
    std::ofstream(home + "/daten/data.ini") << "[GLOBAL]\nChildID=0\nAutoUpdateService=0\n";
    Open(home);
    Picture("journey-safety-options.png");

    // The backup.
    const std::string archive = m_dir / "sicherung.zip";
    BackUp(archive, "journey-safety-backup-done.png");
    if (HasFatalFailure()) return;

    // An invoice deleted: the two questions answered with OK (the default is "Abbrechen").
    ClickAt(kSideOpen);
    ::usleep(1000000);
    ClickAt(kFirstRow);
    Keys({"Delete"});
    std::string box = Dialog("the delete question");
    Picture("journey-safety-delete.png");
    for (int question = 0; question < 2 && !box.empty(); ++question) {
        Keys({"shift+Tab", "space"});
        box = WaitForActiveOtherThan(m_main, 2000);
    }
    ::usleep(500000);
    Picture("journey-safety-deleted.png");
    EXPECT_EQ(journey::ReadBook(home).invoices.size(), 2u) << "the invoice was not deleted";

    // The restore: the archive, what it says about itself, OK; the program starts again.
    ClickAt(kSideOptions);
    ::usleep(1000000);
    ClickAt(kRestoreTile);
    const std::string open = Dialog("the restore's open dialog");
    Type(archive);
    Keys({"Return"});
    const std::string info = WaitForActiveOtherThan(open);
    ASSERT_FALSE(info.empty());
    ::usleep(500000);
    Picture("journey-safety-restore-info.png");
    Keys({"Return"});
    const std::string restored = MessageAfterProgress({info, m_main});
    ASSERT_FALSE(restored.empty()) << "the restore said nothing";
    ::usleep(500000);
    Picture("journey-safety-restored.png");
    Keys({"Return"});
    EXPECT_EQ(m_program.WaitExit(30000), 0) << "the program did not end for its new start";
    const std::string first = WaitForNewMainWindow();
    ASSERT_FALSE(first.empty()) << "the program did not start again: "
                                << Tool({"/usr/bin/pgrep", "-a", "-f", ProgramPath()})
                                << Tool({kXdotool, "search", "--name", "Rechnung"});
    ::usleep(1500000);
    Picture("journey-safety-restarted.png");
    EXPECT_EQ(journey::ReadBook(home).invoices.size(), 3u) << "the deleted invoice is not back";
    EXPECT_TRUE(std::filesystem::exists(home + "/backup/AutoBackup.zip"));

    // A second copy on the same data folder: each copy enters an invoice.
    ClickAt(kSideOpen);
    ::usleep(800000);
    Child second = StartProgram(home);
    ASSERT_GT(second.pid, 0);
    ASSERT_TRUE(second.WaitFor("painted\n", 60000)) << second.output;
    ::usleep(800000);
    m_main = WaitForActiveOtherThan(""); // the window manager may activate it late
    ASSERT_NE(m_main, first) << "the second copy has no window of its own";
    ClickAt(kSideOpen);
    ::usleep(800000);
    std::string dialog = NewInvoiceDialog();
    EnterInvoice({"Spedition Hansen", "Lagerung", "SH-2026-13", "", "", "172,50", {}, false}, dialog, false,
                 "journey-safety-second-copy.png");
    Tool({kXdotool, "windowactivate", "--sync", first});
    ::usleep(500000);
    m_main = first;
    dialog = NewInvoiceDialog();
    EnterInvoice({"Elektro Wagner OHG", "Kabel", "EW-78", "", "", "89,25", {}, false}, dialog, false,
                 "journey-safety-first-copy.png");
    Picture("journey-safety-both.png");
    Quit(first);
    Tool({kXdotool, "search", "--sync", "--pid", std::to_string(second.pid), "--name", "Rechnungszulaufsbuch",
          "windowactivate", "--sync"});
    ::usleep(500000);
    ClickAt(kSideQuit);
    EXPECT_EQ(second.WaitExit(20000), 0);

    const journey::StoredBook book = journey::ReadBook(home);
    EXPECT_EQ(book.invoices.size(), 5u);
    for (const char* number : {"EW-77", "DS-1001", "SH-2026-12", "SH-2026-13", "EW-78"})
        EXPECT_TRUE(book.invoices.count(number)) << number;
}

// The documents folder holds a link planted under a long name without blanks and a file whose name
// is no text of the program's character set (Polish letters): the backup is written without them,
// and its message names each whole (the long name broken over lines) with its reason in words.
// Picture "journey-safety-backup-incomplete.png".
TEST_F(Safety, ABackupNamesWhatItLeftOutAndWhy) {
    const std::string home = m_dir / "home";
    ASSERT_TRUE(journey::WriteBook(home, kCompanies, kInvoices));
    std::ofstream(home + "/daten/data.ini") << "[GLOBAL]\nChildID=0\nAutoUpdateService=0\n";
    std::ofstream(m_dir / "fremd.pdf") << "%PDF fremd";
    const std::string linked = "Rechnung_Elektro_Wagner_OHG_2026-12-15_Leuchten_und_Zubehoer_Lieferschein_"
                               "4711_Nachtrag_Dezember.pdf";
    std::filesystem::create_symlink(m_dir / "fremd.pdf", home + "/pdf/" + linked);
    std::ofstream(home + "/pdf/Rechnung \u0141\u00f3d\u017a.pdf") << "%PDF";
    std::ofstream(home + "/pdf/Lieferschein.pdf") << "%PDF Lieferschein";
    Open(home);

    const std::string archive = m_dir / "teilweise.zip";
    BackUp(archive, "journey-safety-backup-incomplete.png");
    if (HasFatalFailure()) return;
    Close();
    std::set<std::string> entries;
    platform::ZipReader reader;
    ASSERT_TRUE(reader.Open(archive));
    for (const platform::ZipEntryInfo& e : reader.Entries()) entries.insert(e.name);
    EXPECT_TRUE(entries.count("pdf/Lieferschein.pdf"));
    EXPECT_TRUE(entries.count("daten/zulauf3.vdt"));
    for (const std::string& entry : entries) EXPECT_NE(entry.rfind("pdf/Rechnung", 0), 0u) << entry;
}

} // namespace
