// File open and save dialogs: the filter forms, the result format Windows writes, the class
// library's CFileDialog, and the real dialog driven through its widgets.
#include "tests/common/filedialogview.h"
#include "tests/common/tempdir.h"
#include "wintest.h"

#include "platform/mfc/afxwin.h"
#include "platform/win/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

using namespace platform::win;
using namespace wintest;

namespace {

// Runs each bar text through FileFilterFromBars to the zero-separated Windows form, then through
// ParseFileFilter and QtNameFilter to the strings a Qt dialog takes, so one table row checks all
// three functions in a chain.
TEST(FileDialogFilter, BarsBecomeWindowsAndQtFilters) {
    struct Case {
        const char* bars;
        std::vector<std::string> qt;
    };
    // The Qt form joins patterns with spaces, and a pattern list already in the display text is
    // not doubled: "Belege (*.pdf, *.xml)" with "*.pdf;*.xml" gives "Belege (*.pdf *.xml)". A text
    // without such a list, like "Alle Dateien", gets one added.
    const Case cases[] = {
        {"PDF-Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*||", {"PDF-Dateien (*.pdf)", "Alle Dateien (*.*)"}},
        {"Text|*.txt;*.text||", {"Text (*.txt *.text)"}},
        {"Belege (*.pdf, *.xml)|*.pdf;*.xml", {"Belege (*.pdf *.xml)"}}, // no closing "||"
        {"A|*.a|B", {"A (*.a)"}},                                        // a text without pattern ends it
        {"", {}},
        {"|*.csv||", {}}, // an empty display text is the closing double zero
        // The patterns first, the display text second, with spaces around the bars.
        {"*.xml | XML-Dateien ||", {"XML-Dateien (*.xml)"}},
        {"*.pdf;*.xml | Belege | *.* | Alle ||", {"Belege (*.pdf *.xml)", "Alle (*.*)"}},
        {"Alle Dateien|*.*||", {"Alle Dateien (*.*)"}},
    };
    for (const Case& c : cases) {
        std::string win = FileFilterFromBars(c.bars);
        // Must stop the test on failure: with fewer than two bytes, size() - 2 below would wrap
        // around and substr would throw.
        ASSERT_GE(win.size(), 2u);
        EXPECT_EQ(win.substr(win.size() - 2), std::string(2, '\0')) << c.bars;
        std::vector<std::string> got;
        // The parser gets a bare pointer without a length, so the two closing zeros are all that
        // tells it where the list ends. That is why they are checked first, even for the empty
        // text.
        for (const FileFilter& f : ParseFileFilter(win.c_str())) got.push_back(QtNameFilter(f));
        EXPECT_EQ(got, c.qt) << c.bars;
    }
    EXPECT_TRUE(ParseFileFilter(nullptr).empty());
}

class FileDialogTest : public ::testing::Test {
protected:
    // The hook captures the fixture's `this`, so it must be gone before the fixture is destroyed,
    // or the next dialog would write into a dead object.
    void TearDown() override { SetFileDialogHook(nullptr); }
    // Answers the next dialog with `paths` and filter `index`, keeping what it was asked.
    void Answer(std::vector<std::string> paths, int index = 0) {
        // The hook runs after Answer has returned, hence the copies of `paths` and `index`. An
        // empty list of paths makes the answer a cancelled dialog, so Answer({}) stands for the
        // user pressing Cancel.
        SetFileDialogHook([this, paths, index](const FileDialogRequest& r) {
            asked = r;
            return FileDialogAnswer{!paths.empty(), paths, index};
        });
    }
    FileDialogRequest asked;
};

TEST_F(FileDialogTest, ResultsAreWrittenAsWindowsWritesThem) {
    // The buffer works in both directions: the text in it on entry proposes a folder and name, and
    // the result overwrites it.
    char file[64] = "/daten/alt/*.pdf";
    char title[16] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrFilter = "PDF\0*.pdf\0XML\0*.xml\0\0";
    // Windows counts filters from 1 and the request counts from 0, so the 2 here arrives as
    // filterIndex 1, and the answer's index 1 comes back as 2.
    ofn.nFilterIndex = 2;
    ofn.lpstrDefExt = ".pdf";
    ofn.lpstrInitialDir = "/anderswo";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;

    Answer({"/daten/neu/Rechnung 1.xml"}, 1);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.folder, "/daten/alt") << "the folder of the name field wins";
    EXPECT_EQ(asked.fileName, "") << "a wildcard only repeats the filter";
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(asked.defaultExtension, "pdf");
    EXPECT_STREQ(file, "/daten/neu/Rechnung 1.xml");
    // "/daten/neu/" has 11 characters, so the name starts at offset 11. "Rechnung 1." is another
    // 11, which puts the extension, counted after its dot, at 22.
    EXPECT_EQ(ofn.nFileOffset, 11);
    EXPECT_EQ(ofn.nFileExtension, 22);
    EXPECT_STREQ(title, "Rechnung 1.xml");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    // The chosen file ends in "xml" while the default extension is "pdf"; the call reports that
    // difference by setting the flag in the caller's structure.
    EXPECT_TRUE(ofn.Flags & OFN_EXTENSIONDIFFERENT);

    // Several files: folder, names, two zeros.
    ofn.Flags |= OFN_ALLOWMULTISELECT;
    Answer({"/d/a.pdf", "/d/b.pdf"});
    ASSERT_TRUE(GetOpenFileName(&ofn));
    // The length is given because the text contains zeros: "/d" and its zero take 3 bytes, the two
    // names with theirs 6 each, and the closing zero makes 16. The first name therefore starts at
    // offset 3.
    EXPECT_EQ(std::string(file, 16), std::string("/d\0a.pdf\0b.pdf\0\0", 16));
    EXPECT_EQ(ofn.nFileOffset, 3);
    EXPECT_EQ(ofn.nFilterIndex, 1u);

    // Too small a buffer fails and tells the size it needs; cancelling fails without an error.
    char small[8];
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    Answer({"/ein/langer/pfad.pdf"});
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    WORD needed;
    // On this failure the first two bytes of the buffer hold a number, not text. memcpy reads it
    // without assuming that a char array is aligned for a WORD.
    memcpy(&needed, small, 2);
    // The path has 20 characters, and its closing zero counts as well.
    EXPECT_EQ(needed, 21);
    Answer({});
    EXPECT_FALSE(GetSaveFileName(&ofn));
    // The error of the failed call before must not linger: callers tell a cancelled dialog from a
    // failed one by this zero.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, ClassLibraryDialogWalksTheChosenFiles) {
    CFileDialog dlg(TRUE, "pdf", "*.pdf", OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                    "PDF-Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*||");
    // The umlaut is a single 1252 byte and has to come back from the dialog unchanged, as does the
    // upper-case extension.
    Answer({"/belege/M\xE4rz.pdf", "/belege/april.PDF"});
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[1].patterns, "*.*");
    std::vector<std::string> paths;
    // GetNextPathName moves `pos` on to the next file and clears it after the last, which ends the
    // loop.
    for (POSITION pos = dlg.GetStartPosition(); pos;) paths.push_back(std::string(dlg.GetNextPathName(pos)));
    EXPECT_EQ(paths, (std::vector<std::string>{"/belege/M\xE4rz.pdf", "/belege/april.PDF"}));

    CFileDialog save(FALSE, "csv", "liste.csv", OFN_OVERWRITEPROMPT, "CSV-Dateien (*.csv)|*.csv||");
    Answer({"/export/Liste Mai.csv"});
    ASSERT_EQ(save.DoModal(), IDOK);
    // Unlike a wildcard in the name field, a real file name is passed on as the proposal.
    EXPECT_EQ(asked.fileName, "liste.csv");
    EXPECT_EQ(std::string(save.GetPathName()), "/export/Liste Mai.csv");
    EXPECT_EQ(std::string(save.GetFileName()), "Liste Mai.csv");
    EXPECT_EQ(std::string(save.GetFileExt()), "csv");
    EXPECT_EQ(std::string(save.GetFileTitle()), "Liste Mai");
    EXPECT_EQ(std::string(save.GetFolderPath()), "/export");
    // The same dialog object is run a second time, now cancelled, after it has already held a
    // result.
    Answer({});
    EXPECT_EQ(save.DoModal(), IDCANCEL);
}

// Types `name` into the open dialog's name field and presses Enter.
void TypeIntoDialog(const QString& name) {
    // Call this before the dialog function, which blocks until the dialog closes. The timer fires
    // inside the dialog's own event loop, and the lambda waits there until a QFileDialog is the
    // active modal widget.
    QTimer::singleShot(0, [name] {
        ASSERT_TRUE(PumpUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        EXPECT_TRUE(EnterName(dialog, name, [dialog] { return !dialog->isVisible(); })) << name.toStdString();
    });
}

// Filled while the dialog is open and compared after it has closed. The files are a set because
// their order in the view does not matter here.
struct Shown {
    std::vector<std::string> filters;
    std::set<std::string> listed;
};

// Once the open dialog lists `expected`, notes what it shows, then types `name` and Enter.
void TypeIntoDialogSeeing(const QString& name, const std::set<std::string>& expected, Shown& shown) {
    // `shown` is captured by reference, so the caller's object has to live until the dialog has
    // returned; name and expected set are copied.
    QTimer::singleShot(0, [name, expected, &shown] {
        ASSERT_TRUE(PumpUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The result is left unchecked on purpose of the flow: after a timeout the actual list is
        // still noted, the dialog is still answered, and the caller's comparison shows which files
        // differ.
        PumpUntil([&] { return ListedFiles(dialog) == expected; }, 15000);
        for (const QString& f : dialog->nameFilters()) shown.filters.push_back(f.toStdString());
        shown.listed = ListedFiles(dialog);
        EXPECT_TRUE(EnterName(dialog, name, [dialog] { return !dialog->isVisible(); })) << name.toStdString();
    });
}

// The save filters of the program's pages in both forms, as the dialog shows them: its name
// filters, the files it lists, and the name it gives back for a name typed by the keys.
TEST(FileDialogReal, SaveFiltersOfBothFormsListTheirFilesAndGiveTheirExtension) {
    TempDir dir;
    // One file per extension, so that every filter in the table can be told by the files it lets
    // through.
    for (const char* file : {"alt.xml", "alt.pdf", "alt.txt", "alt.csv"}) dir.Write(file, "x");
    struct Case {
        const char* bars;
        const char* defaultExtension;
        std::vector<std::string> filters;
        std::set<std::string> listed;
        // The name typed, and the name expected back in the same folder. An extension that was
        // typed stays even if the filter has another: "liste.csv" under "*.txt" is not turned into
        // "liste.csv.txt".
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"*.xml | XML-Dateien ||", "xml", {"XML-Dateien (*.xml)"}, {"alt.xml"}, "rechnung", "rechnung.xml"},
        {"*.pdf | PDF-Datei ||", "pdf", {"PDF-Datei (*.pdf)"}, {"alt.pdf"}, "kopie", "kopie.pdf"},
        // The text export names no default extension: its filter gives one.
        {"*.txt | Textdatei ||", nullptr, {"Textdatei (*.txt)"}, {"alt.txt"}, "export", "export.txt"},
        {"*.txt | Textdatei ||", nullptr, {"Textdatei (*.txt)"}, {"alt.txt"}, "liste.csv", "liste.csv"},
        {"CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*||",
         "csv",
         {"CSV-Dateien (*.csv)", "Alle Dateien (*.*)"},
         {"alt.csv"},
         "zahlungen",
         "zahlungen.csv"},
        // Several patterns or all files: no extension to give.
        {"*.pdf;*.xml | Belege ||",
         nullptr,
         {"Belege (*.pdf *.xml)"},
         {"alt.pdf", "alt.xml"},
         "beleg",
         "beleg"},
        {"Alle Dateien (*.*)|*.*||",
         nullptr,
         {"Alle Dateien (*.*)"},
         {"alt.csv", "alt.pdf", "alt.txt", "alt.xml"},
         "liste",
         "liste"},
    };
    for (const Case& c : cases) {
        // Kept in a named string because the structure holds just a pointer into it, which has to
        // stay valid until the dialog returns.
        const std::string filter = FileFilterFromBars(c.bars);
        char file[MAX_PATH] = "";
        OPENFILENAME ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrDefExt = c.defaultExtension;
        ofn.lpstrInitialDir = dir.path().c_str();
        ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
        Shown shown;
        TypeIntoDialogSeeing(c.typed, c.listed, shown);
        ASSERT_TRUE(GetSaveFileName(&ofn)) << c.bars;
        EXPECT_EQ(shown.filters, c.filters) << c.bars;
        EXPECT_EQ(shown.listed, c.listed) << c.bars;
        // The dialog hands back a name and creates no file, so the folder lists the same four
        // files for the next case.
        EXPECT_EQ(std::string(file), dir / c.saved) << c.bars;
    }
}

TEST(FileDialogReal, OpenAndSaveThroughTheDialogsWidgets) {
    TempDir dir;
    dir.Write("rechnung.pdf", "%PDF-1.4");
    // A file the first filter hides, so the folder holds more than the one to be opened.
    dir.Write("notiz.txt", "x");
    char file[MAX_PATH] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFilter = "PDF-Dateien (*.pdf)\0*.pdf\0Alle Dateien (*.*)\0*.*\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrInitialDir = dir.path().c_str();
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    TypeIntoDialog("rechnung.pdf");
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), dir / "rechnung.pdf");
    EXPECT_EQ(ofn.nFilterIndex, 1u);

    // A name typed without extension gets the default one.
    file[0] = 0;
    ofn.lpstrDefExt = "csv";
    // The index left at 1 by the call before selects this single filter.
    ofn.lpstrFilter = "CSV-Dateien (*.csv)\0*.csv\0\0";
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
    TypeIntoDialog("export");
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(std::string(file), dir / "export.csv");
}

} // namespace
