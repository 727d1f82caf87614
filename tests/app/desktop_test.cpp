// The program on a desktop as a new user meets it: a real X server of its own with a window
// manager, driven through the X server with keys and clicks. A first start in an empty folder
// makes the data folders and says nothing on the console; the message box, the about box and
// the password prompt are dialogs of the main window for the window manager (transient for
// it, above it after a click on it). Pictures of the whole screen go to the build folder
// ("desktop-*.png") for people to look at.
#include "core/languagefiles.h"
#include "core/registryvalues.h"
#include "core/unistammdaten.h"
#include "intake/banking/bankingitem.h"
#include "intake/banking/bankingkonto.h"
#include "store/stammdaten.h"
#include "datafolder.h"
#include "documents/pdfregel.h"
#include "intake/mymail.h"
#include "store/zulauf.h"
#include "tests/documents/pdfmaker.h"
#include "tests/intake/dovecotpeer.h"
#include "tests/intake/testmails.h"
#include "platform/pdf/pdfmoduleloader.h"
#include "platform/ws/websocketmodule.h"
#include "platform/sys/codepage.h"
#include "platform/zip/ziparchive.h"
#include "desktopsession.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// "Neu" in the invoice list's command bar.
const char* const kNewX = "59";
const char* const kNewY = "34";
// The window-manager hint bits of the window's functions and decorations.
constexpr unsigned long kMotifFunctionMinimise = 0x8, kMotifFunctionMaximise = 0x10,
                        kMotifFunctionClose = 0x20;
constexpr unsigned long kMotifDecorMinimise = 0x20, kMotifDecorMaximise = 0x40;

// The numbers of an xprop line ("NAME(TYPE) = 0x3, 0x26, ...").
std::vector<unsigned long> Numbers(const std::string& line) {
    std::vector<unsigned long> out;
    size_t at = line.find('=');
    while (at != std::string::npos && at + 1 < line.size()) {
        const char* start = line.c_str() + at + 1;
        char* end = nullptr;
        const unsigned long n = std::strtoul(start, &end, 0);
        if (end == start) break;
        out.push_back(n);
        at = line.find(',', size_t(end - line.c_str()));
    }
    return out;
}

class Desktop : public DesktopSession {
protected:
    // Starts the program in `home` and waits until its main window has painted; returns that
    // window (active then), or an empty text with the reason as a test failure.
    std::string StartToMainWindow(const std::string& home, Child& program) {
        program = StartProgram(home);
        if (program.pid <= 0) {
            ADD_FAILURE() << "the program did not start";
            return {};
        }
        if (!program.WaitFor("painted\n", 60000)) {
            ADD_FAILURE() << program.output;
            return {};
        }
        ::usleep(800000);
        return WaitForActiveOtherThan(""); // the window manager may activate it late
    }

    // Starts the program in `home` and goes to the bank page from the side bar by keys: Tab
    // from the search field to the task groups, six entries down ("Kontoauszüge"), Enter.
    // Returns the main window, or an empty text.
    std::string StartOnBankPage(const std::string& home, Child& program) {
        const std::string main = StartToMainWindow(home, program);
        if (main.empty()) return main;
        Keys({"Tab"});
        Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Return"});
        ::usleep(1000000);
        EXPECT_EQ(ActiveWindow(), main) << "a message instead of the bank page";
        return main;
    }
    // "Neu", "Neue Rechnung" in the invoice list's command bar: the invoice dialog, once it has
    // painted, or an empty text.
    std::string OpenNewInvoice(const std::string& main) {
        Click(61, 34); // "Neu"
        ::usleep(800000);
        Click(123, 63); // "Neue Rechnung"
        const std::string invoice = WaitForActiveOtherThan(main);
        if (!invoice.empty()) ::usleep(800000);
        return invoice;
    }
    // A dialog of the main window for the window manager, kept above it by a click on it.
    void ExpectOwnedDialog(const std::string& box, const std::string& main, const char* what) {
        std::string transient = Property(box, "WM_TRANSIENT_FOR");
        EXPECT_NE(transient.find("window id"), std::string::npos) << what << ": " << transient;
        EXPECT_NE(Property(box, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
            << what;
        ExpectOnlyCloseOffered(box, what);
        if (main.empty()) return;
        Tool({kXdotool, "mousemove", "1500", "700", "click", "1"});
        ::usleep(500000);
        EXPECT_EQ(std::stoul(TopWindow(), nullptr, 16), std::stoul(box))
            << what << " fell behind the main window";
    }
    // What the program asks for: the window hints name neither minimise nor maximise, and the
    // size is fixed, so the window manager allows no maximising or resizing. (openbox still
    // gives every dialog-type window an iconify button whatever the hints say, and keeps the
    // maximise place beside it drawn disabled; a window manager that reads the hints shows
    // close alone.)
    void ExpectOnlyCloseOffered(const std::string& box, const char* what) {
        std::vector<unsigned long> motif = Numbers(Property(box, "_MOTIF_WM_HINTS"));
        ASSERT_GE(motif.size(), 3u) << what;
        EXPECT_EQ(motif[1] & (kMotifFunctionMinimise | kMotifFunctionMaximise), 0u) << what;
        EXPECT_EQ(motif[2] & (kMotifDecorMinimise | kMotifDecorMaximise), 0u) << what;
        EXPECT_NE(motif[1] & kMotifFunctionClose, 0u) << what;
        const std::string sizes = Property(box, "WM_NORMAL_HINTS");
        const size_t min = sizes.find("minimum size:"), max = sizes.find("maximum size:");
        ASSERT_TRUE(min != std::string::npos && max != std::string::npos) << what << ": " << sizes;
        EXPECT_EQ(sizes.substr(min + 13, sizes.find('\n', min) - min - 13),
                  sizes.substr(max + 13, sizes.find('\n', max) - max - 13))
            << what;
        const std::string actions = Property(box, "_NET_WM_ALLOWED_ACTIONS");
        for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_RESIZE"})
            EXPECT_EQ(actions.find(refused), std::string::npos) << what << ": " << actions;
        EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << what;
    }
};

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST_F(Desktop, FirstStartMessageBoxAndAboutBoxUnderAWindowManager) {
    std::string home = m_dir / "home";
    std::filesystem::create_directories(home);
    Child program = StartProgram(home);
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::usleep(800000);
    for (const char* folder : {"daten", "pdf", "tmp", "backup"})
        EXPECT_EQ(ModeOf(home + "/" + folder), 0700u) << folder;
    const std::string main = ActiveWindow();
    ASSERT_FALSE(main.empty());
    Picture("desktop-main-window.png");

    // The keys alone lead to "Kontoauszüge": Tab from the search field to the task groups,
    // six entries down, Enter.
    Keys({"Tab"});
    Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    std::string box = WaitForActiveOtherThan(main);
    ASSERT_FALSE(box.empty()) << "no message box";
    Picture("desktop-message-box.png");
    ExpectOwnedDialog(box, main, "message box");
    Tool({kXdotool, "windowactivate", "--sync", box});
    Keys({"Return"}); // OK is the default button
    EXPECT_EQ(WaitForActiveOtherThan(box), main);

    // "Info" at the right end of the metro bar: its tooltip stays on the screen, a click opens
    // the about box.
    Tool({kXdotool, "mousemove", "1899", "34"});
    ::usleep(1500000);
    Picture("desktop-info-tooltip.png");
    Tool({kXdotool, "click", "1"});
    std::string about = WaitForActiveOtherThan(main);
    ASSERT_FALSE(about.empty()) << "no about box";
    Picture("desktop-about-box.png");
    ExpectOwnedDialog(about, main, "about box");
    Tool({kXdotool, "windowactivate", "--sync", about});
    Keys({"Escape"});

    EndProgram(program);
    EXPECT_EQ(program.output.find("<h1>"), std::string::npos) << "markup on the console:\n" << program.output;
    EXPECT_TRUE(std::filesystem::exists(home + "/daten/data.ini")) << "the settings are kept";
}

// How many pixels of the screen picture's rectangle are not white, and whether two pictures
// differ there.
int InkIn(const QImage& image, const QRect& r) {
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
    return ink;
}
bool DifferIn(const QImage& a, const QImage& b, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

// The looks a new user met, as the user reaches them: the file dialog of the invoice dialog's
// "Datei wählen" centred on the main window as the program's own dialogs are, a PDF no rule
// recognises with the note's picture (no tick of success), the period menu of the invoice list
// and the print dialog. Pictures "desktop-looks-*.png".
TEST_F(Desktop, LooksOfTheDialogsAndMenusANewUserMeets) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 60, 12));
    PdfMaker maker;
    maker.pages.push_back({595, 842, {{60, 780, "Ein Prospekt ohne Rechnung"}}});
    const std::string pdf = m_dir / "prospekt.pdf";
    std::ofstream(pdf, std::ios::binary) << maker.Build();
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());
    Picture("desktop-looks-list.png");
    const std::string invoice = OpenNewInvoice(main);
    ASSERT_FALSE(invoice.empty());
    Picture("desktop-looks-invoice.png");
    Click(1195, 347); // "Dokument..."
    ::usleep(800000);
    Click(1150, 376); // "Datei wählen" (the menu opens at the button's left edge)
    const std::string files = WaitForActiveOtherThan(invoice);
    ASSERT_FALSE(files.empty()) << "no file dialog";
    ::usleep(800000);
    Picture("desktop-looks-file-dialog.png");
    ExpectCentredOn(files, main, "the file dialog");
    Type(pdf);
    Keys({"Return"});
    ASSERT_EQ(WaitForActiveOtherThan(files), invoice);
    ::usleep(1500000);
    Picture("desktop-looks-not-recognised.png");
    Keys({"Escape"});
    ASSERT_EQ(WaitForActiveOtherThan(invoice), main);

    Click(80, 240); // the side bar's "Rechnungen"
    ::usleep(1200000);
    Picture("desktop-looks-invoices.png");
    Click(517, 104); // the period link "Dezember 2026"
    ::usleep(1200000);
    Picture("desktop-looks-period-menu.png");
    Keys({"Escape"});
    Click(61, 185); // back to "Offen", a list with invoices
    ::usleep(1200000);
    Click(1859, 34); // the print symbol
    ::usleep(1000000);
    Click(1830, 63); // "Liste drucken": the print preview
    ::usleep(1500000);
    Click(166, 34); // "Drucken"
    const std::string print = WaitForActiveOtherThan(main);
    ASSERT_FALSE(print.empty()) << "no print dialog";
    ::usleep(1000000);
    Picture("desktop-looks-print.png");
    ExpectCentredOn(print, main, "the print dialog");
    Keys({"Escape"});
    EXPECT_EQ(WaitForActiveOtherThan(print), main);
    EndProgram(program);
}

// E-invoices as the program ships, without an e-invoice service: an XML file and a PDF that
// carries an e-invoice, each chosen with "Dokument", "Datei wählen" in a new invoice. The
// message over the invoice dialog says the e-invoice was not read, why and where the address
// is set; afterwards the dialog keeps the document (the menu offers to show and delete it and to
// save its XML), shows it and says it was not recognised, and the typed title stays.
TEST_F(Desktop, EInvoicesWithoutTheServiceAreKeptForTyping) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 5, 2));
    const std::string xml = m_dir / "rechnung.xml";
    std::ofstream(xml) << "<?xml version=\"1.0\"?>\n<Invoice><ID>R-1</ID></Invoice>\n";
    const std::string hybrid = m_dir / "zugferd.pdf";
    PdfMaker maker;
    maker.pages.push_back({595,
                           842,
                           {{60, 780, "Druckerei Muster GmbH", 16},
                            {60, 740, "Rechnung R-17 vom 05.03.2026"},
                            {60, 700, "Druckerpatronen                 529,87 EUR"}}});
    maker.files = {
        {"factur-x.xml", "<?xml version=\"1.0\"?>\n<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:x\"/>\n"}};
    std::ofstream(hybrid, std::ios::binary) << maker.Build();
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());
    const QRect menuArea(1140, 355, 300, 200);
    struct Case {
        const std::string& file;
        const char* name;
    } cases[] = {{xml, "xml"}, {hybrid, "zugferd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prefix = std::string("desktop-einvoice-") + c.name;
        const std::string invoice = OpenNewInvoice(main);
        ASSERT_FALSE(invoice.empty());
        Click(886, 406); // the title's field
        Type("Druckerpatronen");
        Click(1195, 347); // "Dokument..."
        ::usleep(800000);
        const QImage menuBefore(QString::fromStdString(Picture((prefix + "-menu-before.png").c_str())));
        Click(1150, 376); // "Datei wählen"
        const std::string files = WaitForActiveOtherThan(invoice);
        ASSERT_FALSE(files.empty()) << "no file dialog";
        ::usleep(800000);
        Type(c.file);
        Keys({"Return"});
        const std::string box =
            WaitForActive([&](const std::string& w) { return w != files && w != invoice; });
        ::usleep(800000);
        Picture((prefix + "-message.png").c_str());
        ASSERT_FALSE(box.empty()) << "no message over the invoice dialog";
        ExpectOwnedDialog(box, "", "the message");
        Keys({"Return"});
        EXPECT_EQ(WaitForActiveOtherThan(box), invoice);
        ::usleep(800000);
        Picture((prefix + "-kept.png").c_str());
        Click(1195, 347); // "Dokument..." again
        ::usleep(800000);
        const QImage menuAfter(QString::fromStdString(Picture((prefix + "-menu-after.png").c_str())));
        EXPECT_TRUE(DifferIn(menuBefore, menuAfter, menuArea))
            << "the menu offers nothing for a kept document";
        Keys({"Escape"});
        ::usleep(500000);
        Keys({"Escape"}); // the invoice dialog: nothing stored
        EXPECT_EQ(WaitForActiveOtherThan(invoice), main);
    }
    EndProgram(program);

    GetMainStore().Close();
    GetMainStore().SetPath((home + "/daten/zulauf3.vdt").c_str());
    CZulauf z;
    int stored = 0;
    while (z.GetNext()) ++stored;
    z.EndIteration();
    GetMainStore().Close();
    EXPECT_EQ(stored, 5) << "a cancelled invoice adds nothing";
}

// The manual as a user opens it: F1 from the invoice list, the contents in the side bar and a
// double click on a chapter, the notes tab, and the side bar's entry "Handbuch" after leaving;
// the program finds the manual the build made beside it.
TEST_F(Desktop, ManualByF1ContentsAndNotes) {
    // Where the contents rows and the tabs stand on the 1920 x 1080 screen.
    constexpr int kContentsFirstRowY = 191, kContentsRowHeight = 27, kNotesTabX = 374, kTabsY = 190;
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 60, 12));
    Child program;
    ASSERT_FALSE(StartToMainWindow(home, program).empty());
    Picture("desktop-manual-list.png");
    Tool({kXdotool, "mousemove", "700", "192", "click", "1"});
    Keys({"Return"});
    ::usleep(800000);
    Picture("desktop-manual-invoice-dialog.png");
    Keys({"Escape"});

    Keys({"F1"});
    ::usleep(1500000);
    const QRect pageArea(400, 200, 800, 600), contents(10, 200, 200, 300);
    const QImage opened(QString::fromStdString(Picture("desktop-manual-f1.png")));
    ASSERT_FALSE(opened.isNull());
    EXPECT_GT(InkIn(opened, pageArea), 500) << "the manual's first page is not shown";
    EXPECT_GT(InkIn(opened, contents), 200) << "the contents list is empty";
    // The mouse resting on a title the column cuts short ("1.3 Datenordner und mehrere
    // Arbeitsplätze") shows it whole in a tip.
    Tool({kXdotool, "mousemove", "80", std::to_string(kContentsFirstRowY + 3 * kContentsRowHeight)});
    ::usleep(1500000);
    const QImage tip(QString::fromStdString(Picture("desktop-manual-tip.png")));
    EXPECT_TRUE(DifferIn(opened, tip, QRect(60, 270, 500, 60))) << "no tip beside the contents";

    // The third row of the contents ("1.2 Das Hauptfenster"): its page.
    Tool({kXdotool, "mousemove", "80", std::to_string(kContentsFirstRowY + 2 * kContentsRowHeight), "click",
          "--repeat", "2", "--delay", "80", "1"});
    ::usleep(1500000);
    const QImage moved(QString::fromStdString(Picture("desktop-manual-contents.png")));
    EXPECT_TRUE(DifferIn(opened, moved, pageArea)) << "the double click moved nothing";

    Tool({kXdotool, "mousemove", std::to_string(kNotesTabX), std::to_string(kTabsY), "click", "1"});
    ::usleep(1200000);
    const QImage notes(QString::fromStdString(Picture("desktop-manual-notes.png")));
    EXPECT_TRUE(DifferIn(moved, notes, pageArea)) << "the notes tab shows nothing else";
    EXPECT_GT(InkIn(notes, QRect(260, 240, 900, 300)), 300) << "the notes are empty";

    Tool({kXdotool, "mousemove", "20", "34", "click", "1"}); // "Zurück": the groups come back
    ::usleep(1000000);
    const QImage back(QString::fromStdString(Picture("desktop-manual-back.png")));
    EXPECT_TRUE(DifferIn(notes, back, contents));
    EndProgram(program);
    EXPECT_EQ(program.output.find("<h1>"), std::string::npos) << program.output;
}

// A first start on a fresh data folder while the settings name the previous version's program
// folder: the take-over hint comes over the main window. "Nein" with "Diesen Hinweis nicht mehr
// anzeigen" checked goes on in the main window and keeps the hint away from the next start.
// Picture "desktop-takeover-hint.png".
TEST_F(Desktop, TheTakeOverHintOnAFreshFolderWithThePreviousVersion) {
    const std::string home = m_dir / "home", old = m_dir / "Zulaufsbuch 2";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(old + "/daten");
    std::ofstream(old + "/zulauf.exe") << "MZ";
    const std::string registry = m_dir / "registry.ini";
    setenv("ZULAUF_REGISTRY_FILE", registry.c_str(), 1);
    const bool written = WriteRegistryValue(
        "HKEY_CURRENT_USER/Software/Quandor/Rechnungszulaufsbuch/Rechnungszulaufsbuch", "Path", old.c_str());
    unsetenv("ZULAUF_REGISTRY_FILE");
    ASSERT_TRUE(written);
    Child program = StartProgram(home);
    ASSERT_GT(program.pid, 0);
    const std::string hint = WaitForActiveTitled("Daten\xC3\xBC"
                                                 "bernahme",
                                                 60000);
    ASSERT_FALSE(hint.empty()) << "no take-over hint: " << program.output;
    ::usleep(800000);
    Picture("desktop-takeover-hint.png");
    ExpectOwnedDialog(hint, "", "take-over hint");
    ExpectCentredOn(hint, OwnerOf(hint), "the take-over hint");
    // The check box stands at 50, 102 of the dialog's 250 x 140 dialog units.
    const QRect place = Place(hint);
    ASSERT_FALSE(place.isEmpty());
    Tool({kXdotool, "mousemove", "--window", hint, std::to_string(place.width() * 55 / 250),
          std::to_string(place.height() * 107 / 140), "click", "1"});
    ::usleep(400000);
    Picture("desktop-takeover-hint-checked.png");
    Keys({"Escape"}); // "Nein"
    const std::string main = WaitForActiveOtherThan(hint, 10000);
    ASSERT_FALSE(main.empty()) << "the hint stayed";
    EXPECT_NE(Tool({kXdotool, "getwindowname", main}).find("zulaufsbuch"), std::string::npos);
    EndProgram(program);
    EXPECT_EQ(CUniStammdaten((home + "/daten/data.ini").c_str()).GetGlobal("Uebernahme2", ""), "1");
    // The next start goes to the main window without the hint.
    program = StartProgram(home);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    const std::string next = WaitForActiveOtherThan("");
    ASSERT_FALSE(next.empty());
    EXPECT_NE(Tool({kXdotool, "getwindowname", next}).find("zulaufsbuch"), std::string::npos);
    EndProgram(program);
}

// The dialogs a start shows before the main window, each on a data folder of its own: they
// stand centred on the maximised main window the user sees next (the take-over hint over the
// main window has its own test). Pictures "desktop-start-*.png".
TEST_F(Desktop, TheStartUpDialogsStandCentredOnTheMainWindow) {
    struct StartDialog {
        const char* name;
        std::function<void(const std::string&)> prepare; // the data folder
        const char* typed;                               // into the dialog, or ""
    } cases[] = {
        {"password",
         [](const std::string& home) {
             std::filesystem::create_directories(home + "/daten");
             ASSERT_TRUE(CUniStammdaten((home + "/daten/data.ini").c_str()).SetAccessPassword("geheim"));
         },
         "geheim"},
        {"file-error",
         [](const std::string& home) {
             std::filesystem::create_directories(home);
             std::ofstream(home + "/pdf") << "a file where the folder belongs";
         },
         ""},
    };
    for (const StartDialog& c : cases) {
        const std::string home = m_dir / c.name;
        c.prepare(home);
        Child program = StartProgram(home);
        ASSERT_GT(program.pid, 0);
        // The window manager may still name the last run's window active for a moment.
        const std::string dialog =
            WaitForActive([&](const std::string& w) { return !Place(w).isEmpty(); }, 60000);
        ASSERT_FALSE(dialog.empty()) << c.name << ": no dialog";
        ::usleep(800000);
        Picture(std::string("desktop-start-") + c.name + ".png");
        const QRect place = Place(dialog);
        if (*c.typed) Type(c.typed);
        Keys({"Return"});
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << c.name << ": " << program.output;
        // The maximised main window (it may get the dialog's window id).
        QRect mainPlace;
        const std::string main = WaitForActive([&](const std::string& w) {
            mainPlace = Place(w);
            return mainPlace.width() > 1800 &&
                   Tool({kXdotool, "getwindowname", w}).find("zulaufsbuch") != std::string::npos;
        });
        ASSERT_FALSE(main.empty()) << c.name;
        ExpectCentredIn(place, mainPlace, c.name);
        EndProgram(program);
    }
}

TEST_F(Desktop, PasswordPromptBeforeTheMainWindow) {
    std::string home = m_dir / "home";
    std::filesystem::create_directories(home + "/daten");
    ASSERT_TRUE(CUniStammdaten((home + "/daten/data.ini").c_str()).SetAccessPassword("geheim"));
    Child program = StartProgram(home);
    ASSERT_GT(program.pid, 0);
    std::string prompt = WaitForActiveOtherThan("");
    ASSERT_FALSE(prompt.empty()) << "no password prompt";
    ::usleep(800000);
    Picture("desktop-password-prompt.png");
    EXPECT_NE(Property(prompt, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
    ExpectOnlyCloseOffered(prompt, "password prompt");
    Tool({kXdotool, "type", "--delay", "50", "geheim"});
    Keys({"Return"});
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    EndProgram(program);
}

// The centre of a tile's link line on the options page of a maximised main window (1920 x 1080,
// two columns of tiles; the picture "desktop-options.png" shows them).
struct TileLink {
    const char* what;
    int x, y;
};
const TileLink kBackupTile{"Datensicherung", 380, 616};
const TileLink kRestoreTile{"Wiederherstellen", 394, 531};
const TileLink kTakeOverTile{"Datenübernahme", 1203, 616};
const TileLink kUpdateTile{"Internetupdate", 365, 716};

// The four data-safety tiles of the options page open their dialogs: a backup through the save
// dialog with its progress and its message, the restore's information about the chosen backup
// (cancelled there), the take-over dialog with its question (cancelled), and the update options
// with a check that finds no host. Pictures "desktop-backup-*.png" and the like.
TEST_F(Desktop, DataSafetyTilesOpenTheirDialogs) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 200, 20));
    {
        std::ofstream(home + "/daten/data.ini") << "[GLOBAL]\nChildID=0\nAutoUpdateService=0\n";
        std::string bytes(1 << 20, '\0');
        unsigned seed = 1;
        for (char& c : bytes) c = char('a' + ((seed = seed * 1103515245 + 12345) >> 16) % 16); // deflated
        for (int i = 0; i < 300; ++i) std::ofstream(home + "/pdf/doc" + std::to_string(i) + ".pdf") << bytes;
    }
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());
    Picture("desktop-options.png");
    auto click = [&](const TileLink& tile) {
        Tool({kXdotool, "mousemove", std::to_string(tile.x), std::to_string(tile.y), "click", "1"});
        std::string dialog = WaitForActiveOtherThan(main);
        EXPECT_FALSE(dialog.empty()) << tile.what << " opened no dialog";
        ::usleep(600000);
        return dialog;
    };

    // Backup: the save dialog, the progress while 300 MB of documents are written, the message.
    const std::string archive = m_dir / "sicherung.zip";
    std::string save = click(kBackupTile);
    Tool({kXdotool, "type", "--delay", "20", archive});
    Keys({"Return"});
    std::string progress = WaitForActiveOtherThan(save, 5000);
    ASSERT_FALSE(progress.empty()) << "no progress dialog";
    Picture("desktop-backup-progress.png");
    std::string done;
    // Between the progress dialog and the message the main window is active for a moment; a busy
    // machine takes a while for 300 MB.
    for (int i = 0; i < 900 && (done.empty() || done == progress || done == save || done == main); ++i) {
        ::usleep(100000);
        done = ActiveWindow();
    }
    ASSERT_NE(done, main) << "the backup said nothing";
    ::usleep(500000);
    Picture("desktop-backup-done.png");
    Keys({"Return"});
    ASSERT_EQ(WaitForActiveOtherThan(done, 5000), main);
    ASSERT_TRUE(std::filesystem::exists(archive));

    // Restore: the open dialog, then what the backup says about itself; cancelled there.
    std::string open = click(kRestoreTile);
    Tool({kXdotool, "type", "--delay", "20", archive});
    Keys({"Return"});
    std::string info = WaitForActiveOtherThan(open, 5000);
    ASSERT_FALSE(info.empty());
    ::usleep(600000);
    Picture("desktop-restore-info.png");
    Keys({"Escape"});
    ASSERT_EQ(WaitForActiveOtherThan(info, 5000), main);
    EXPECT_FALSE(std::filesystem::exists(home + "/backup/AutoBackup.zip"))
        << "a cancelled restore wrote a backup";

    // Restore of a backup whose settings are no text: refused with a message, after the user
    // confirmed it, and nothing written, not even the automatic backup.
    const std::string bad = m_dir / "kaputt.zip";
    {
        std::ofstream(m_dir / "binaer.ini", std::ios::binary) << std::string("[GLOBAL]\0\x01\x02\x03", 12);
        ASSERT_EQ(platform::WriteZipArchive(bad,
                                            {{"backupinfo.txt", home + "/backupinfo.txt"},
                                             {"daten/data.ini", m_dir / "binaer.ini"}},
                                            6, {})
                      .status,
                  platform::ZipStatus::Ok);
    }
    auto readSettings = [&] {
        std::ifstream in(home + "/daten/data.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string settings = readSettings();
    open = click(kRestoreTile);
    Tool({kXdotool, "type", "--delay", "20", bad});
    Keys({"Return"});
    info = WaitForActiveOtherThan(open, 5000);
    ASSERT_FALSE(info.empty());
    ::usleep(600000);
    Keys({"Return"});
    std::string refused;
    for (int i = 0; i < 300 && (refused.empty() || refused == info || refused == main ||
                                Tool({kXdotool, "getwindowname", refused}).find("wiederherstellen") !=
                                    std::string::npos);
         ++i) {
        ::usleep(100000);
        refused = ActiveWindow();
    }
    ASSERT_NE(refused, main) << "the refused restore said nothing";
    ::usleep(500000);
    Picture("desktop-restore-refused.png");
    Keys({"Return"});
    ASSERT_EQ(WaitForActiveOtherThan(refused, 5000), main);
    EXPECT_EQ(readSettings(), settings);
    EXPECT_FALSE(std::filesystem::exists(home + "/backup/AutoBackup.zip"))
        << "a refused restore wrote a backup";

    // Take-over: the dialog with the previous version's folder, its question cancelled.
    std::string old = m_dir / "alt";
    std::filesystem::create_directories(old + "/daten");
    std::ofstream(old + "/zulauf.exe") << "MZ";
    std::string takeOver = click(kTakeOverTile);
    Keys({"ctrl+a"});
    Tool({kXdotool, "type", "--delay", "20", old});
    Picture("desktop-takeover.png");
    Keys({"Return"});
    std::string question = WaitForActiveOtherThan(takeOver, 5000);
    ASSERT_FALSE(question.empty()) << "the take-over asked nothing";
    ::usleep(400000);
    Picture("desktop-takeover-question.png");
    Keys({"Escape"});
    ::usleep(500000);
    Tool({kXdotool, "windowactivate", "--sync", takeOver});
    Keys({"Escape"});
    ASSERT_EQ(WaitForActiveOtherThan(takeOver, 5000), main);

    // Update: the options, then a check that reaches no host.
    std::string update = click(kUpdateTile);
    Picture("desktop-update.png");
    Tool({kXdotool, "mousemove", "1104", "578", "click", "1"}); // "Jetzt prüfen..."
    std::string answer;
    for (int i = 0; i < 150 && (answer.empty() || answer == update || answer == main); ++i) {
        ::usleep(100000);
        answer = ActiveWindow();
    }
    ::usleep(600000);
    Picture("desktop-update-noconnection.png");
    EXPECT_NE(answer, main) << "the check said nothing";
    Keys({"Return"});
    EndProgram(program);
}

// Alt+letter through the X server reaches the control whose caption has that "&" letter: a
// label hands the focus to its edit, check and radio buttons take the focus and their click, a
// push button is pressed; also for a letter with an umlaut.
TEST_F(Desktop, MnemonicsFromTheKeyboard) {
    if (!std::filesystem::exists(kSetxkbmap)) GTEST_SKIP() << kSetxkbmap << " is not installed";
    Tool({kSetxkbmap, "de"}); // the keyboard of the program's users, with its own umlaut keys
    Child host = Start({BuildFolder() + "/tests/app/dialoghost"}, m_dir.path(),
                       {m_display, "QT_QPA_PLATFORM=xcb"}, true);
    ASSERT_GT(host.pid, 0);
    ASSERT_TRUE(host.WaitFor("ready\n", 30000)) << host.output;
    const std::string dialog = WaitForActiveOtherThan("");
    ASSERT_FALSE(dialog.empty());
    // The host reports the focus on a 50 ms timer: the next key waits for it, or a quick next
    // key would move the focus on before it was seen.
    const struct {
        const char* key;
        const char* answer;
        const char* focus;
    } cases[] = {
        {"alt+n", "focus 2021\n", nullptr},              // "&Name:" -> the edit after it
        {"alt+b", "checked 2022 1\n", "focus 2022\n"},   // "&Bezahlt" takes the focus too
        {"alt+a", "checked 2023 1\n", nullptr},          // "B&ar"
        {"alt+udiaeresis", "checked 2024 1\n", nullptr}, // "&\xDCberweisung"
        {"alt+s", "clicked 2025\n", nullptr},            // "&Speichern"
    };
    for (const auto& c : cases) {
        Tool({kXdotool, "key", "--window", dialog, c.key});
        EXPECT_TRUE(host.WaitFor(c.answer, 5000)) << c.key << ":\n" << host.output;
        if (c.focus) {
            EXPECT_TRUE(host.WaitFor(c.focus, 5000)) << c.key << " took no focus:\n" << host.output;
        }
    }
    Picture("desktop-mnemonics.png");
    Keys({"Escape"});
    EXPECT_TRUE(host.WaitFor("ended 2\n", 5000)) << host.output;
    EXPECT_EQ(host.WaitExit(10000), 0);
}

// The stored invoices of the store `path`: number -> company name.
std::map<std::string, std::string> StoredInvoices(const std::string& path) {
    GetMainStore().Close();
    GetMainStore().SetPath(path.c_str());
    std::map<uint32_t, std::string> companies;
    CFirma firma;
    while (firma.GetNext()) companies[firma.m_id] = firma.m_name.GetString();
    firma.EndIteration();
    std::map<std::string, std::string> invoices;
    CZulauf z;
    while (z.GetNext()) invoices[z.m_nummer.GetString()] = companies[uint32_t(z.m_firmaId)];
    z.EndIteration();
    GetMainStore().Close();
    return invoices;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The open-invoices page of a store of 1,000 invoices as the user drives it: a click on the
// company header sorts by company (and is kept as the list's sort column), the arrow keys move
// the selection, Enter edits the selected invoice in a dialog and the list has the keys again
// afterwards, Delete removes the selected invoice after the two questions, a double click shows
// an invoice's page; in a narrow window the totals band keeps its sums readable.
TEST_F(Desktop, InvoiceListByKeysAndClicks) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 1000, 50));
    const std::string store = home + "/daten/zulauf3.vdt";
    const std::map<std::string, std::string> before = StoredInvoices(store);
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());

    Tool({kXdotool, "mousemove", "700", "169", "click", "1"}); // the "Firma" header
    ::usleep(800000);
    Tool({kXdotool, "mousemove", "700", "192", "click", "1"}); // a row: the list has the keys
    Keys({"End", "Up", "Up"}); // the third row from the end: the last company's
    Picture("desktop-list-sorted.png");

    Keys({"Return"});
    const std::string editor = WaitForActiveOtherThan(main);
    ASSERT_FALSE(editor.empty()) << "Enter opened no dialog";
    Picture("desktop-list-enter.png");
    ExpectOwnedDialog(editor, "", "invoice dialog");
    Keys({"Escape"});
    ASSERT_EQ(WaitForActiveOtherThan(editor), main);

    Keys({"Delete"});
    std::string box = WaitForActiveOtherThan(main);
    ASSERT_FALSE(box.empty()) << "Delete asked nothing";
    Picture("desktop-list-delete.png");
    for (int question = 0; question < 2 && !box.empty(); ++question) {
        Keys({"shift+Tab", "space"});             // "OK" before the default "Abbrechen"
        box = WaitForActiveOtherThan(main, 2000); // a second question when it has payments
    }
    Tool({kXdotool, "mousemove", "700", "250", "click", "--repeat", "2", "--delay", "80", "1"});
    ::usleep(1500000);
    Picture("desktop-list-double-click.png");
    Tool({kXdotool, "mousemove", "20", "34", "click", "1"}); // "Zurück"
    ::usleep(800000);
    // A narrow window: the title bar's double click gives the maximised window its own size.
    Tool({kXdotool, "mousemove", "960", "8", "click", "--repeat", "2", "--delay", "80", "1"});
    ::usleep(800000);
    Tool({kXdotool, "windowsize", main, "900", "650"});
    ::usleep(1500000);
    Picture("desktop-list-narrow.png");

    EndProgram(program);
    const std::map<std::string, std::string> after = StoredInvoices(store);
    ASSERT_EQ(after.size(), before.size() - 1);
    std::string deleted;
    for (const auto& [number, company] : before)
        if (!after.count(number)) deleted = number;
    EXPECT_EQ(before.at(deleted), "Lieferant 0050 GmbH") << deleted << " was deleted";
    EXPECT_NE(FileText(home + "/daten/data.ini").find("ListSort1=3"), std::string::npos)
        << FileText(home + "/daten/data.ini");
}

// The open-invoices page over 100,000 invoices: End takes the list to its last row, the invoice
// with the latest due date (the last stored of them), which shows its own texts; Delete removes
// exactly that invoice.
TEST_F(Desktop, HundredThousandInvoicesScrolledToTheEnd) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 100000, 5000));
    const std::string store = home + "/daten/zulauf3.vdt";
    std::string last;
    {
        GetMainStore().Close();
        GetMainStore().SetPath(store.c_str());
        CZulauf z;
        int latest = 0;
        while (z.GetNext())
            if (z.m_faellig.ToYmdNumber() >= latest)
                latest = z.m_faellig.ToYmdNumber(), last = z.m_nummer.GetString();
        z.EndIteration();
        GetMainStore().Close();
    }
    const size_t stored = StoredInvoices(store).size();
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());
    Tool({kXdotool, "mousemove", "700", "192", "click", "1"}); // a row: the list has the keys
    Keys({"End"});
    ::usleep(500000);
    Picture("desktop-list-100000-end.png");
    Keys({"Delete"});
    std::string box = WaitForActiveOtherThan(main);
    ASSERT_FALSE(box.empty()) << "Delete asked nothing";
    for (int question = 0; question < 2 && !box.empty(); ++question) {
        Keys({"shift+Tab", "space"});
        box = WaitForActiveOtherThan(main, 2000);
    }
    ::usleep(800000);
    EndProgram(program);
    const std::map<std::string, std::string> after = StoredInvoices(store);
    ASSERT_EQ(after.size(), stored - 1);
    EXPECT_EQ(after.count(last), 0u) << last << " is still there";
}

// The main window's keys on the open-invoices page: Ctrl+N opens the new-invoice dialog, F6
// takes the focus from the list to the side bar's search field (typed text and Enter then
// search), Shift+F6 takes it back to the page.
TEST_F(Desktop, MainWindowKeysNewInvoiceAndPanes) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 40, 8));
    const std::string store = home + "/daten/zulauf3.vdt";
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());
    Tool({kXdotool, "mousemove", "700", "192", "click", "1"}); // a row: the list has the keys

    Keys({"ctrl+n"});
    const std::string editor = WaitForActiveOtherThan(main);
    ASSERT_FALSE(editor.empty()) << "Ctrl+N opened no dialog";
    Picture("desktop-keys-new-invoice.png");
    Keys({"Escape"});
    ASSERT_EQ(WaitForActiveOtherThan(editor), main);

    Keys({"F6"});
    Tool({kXdotool, "type", "--delay", "60", "Lieferant 0003"});
    Keys({"Return"});
    ::usleep(1000000);
    Picture("desktop-keys-f6-search.png");
    EXPECT_TRUE(WaitForActiveOtherThan(main, 1000).empty()) << "Enter in the search field opened a dialog";
    Keys({"shift+F6", "Return"}); // the page's first control: the list's keys again
    Picture("desktop-keys-shift-f6.png");
    const std::string after = WaitForActiveOtherThan(main, 3000);
    if (!after.empty()) {
        Keys({"Escape"});
        WaitForActiveOtherThan(after);
    }
    EndProgram(program);
}

// A modal box over the main window keeps its clicks and keys from the main window: while the
// about box (opened by a click on the command bar's item, which holds the mouse while it is
// hovered) or a message (opened from the side bar) is open, clicks on the command bar's "Liste
// anpassen" and "Neu", the side bar's "Firmenliste" and the page, F1 and Ctrl+N open nothing
// and change nothing; the box keeps the keys and closes once answered. Pictures
// "desktop-modal-*.png".
TEST_F(Desktop, AModalBoxKeepsTheMainWindowStill) {
    const struct {
        const char* name;
        const char* x;
        const char* y;
        const char* answer;
    } cases[] = {{"about", "1899", "34", "Escape"}, {"message", "66", "352", "Return"}}; // "Kontoauszüge"
    const QRect page(240, 60, 450, 900); // between the side bar and the boxes
    std::string home = m_dir / "home";
    std::filesystem::create_directories(home);
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());
    const std::string pid = std::to_string(program.pid);
    auto shown = [&] { return Tool({kXdotool, "search", "--onlyvisible", "--pid", pid}); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tool({kXdotool, "mousemove", c.x, c.y});
        ::usleep(300000);
        Tool({kXdotool, "click", "1"});
        const std::string box = WaitForActiveOtherThan(main);
        ASSERT_FALSE(box.empty()) << "nothing opened";
        ::usleep(500000);
        const std::string windows = shown();
        const QImage open(QString::fromStdString(Picture(std::string("desktop-modal-") + c.name + ".png")));
        // Straight on from the item that opened the box, as a user goes on.
        Click(1780, 34); // "Liste anpassen": its dialog
        Click(66, 295);  // "Firmenliste": the company list
        Click(400, 500);
        Keys({"F1", "ctrl+n"}); // the manual, a new invoice
        Click(59, 34);          // "Neu": its menu
        ::usleep(500000);
        const QImage tried(
            QString::fromStdString(Picture(std::string("desktop-modal-") + c.name + "-clicked.png")));
        EXPECT_EQ(ActiveWindow(), box);
        EXPECT_EQ(shown(), windows) << "a window opened over the box";
        EXPECT_FALSE(DifferIn(open, tried, page)) << "the page changed under the box";
        Keys({c.answer});
        EXPECT_EQ(WaitForActiveOtherThan(box), main);
    }
    EndProgram(program);
}

// After a menu of the command bar has closed, by Escape, by a click on the page or by a click
// on its own button (pressed, held a tenth of a second and released, as a person clicks), one
// click does what it does when no menu was open: a click on the side bar's "Rechnungen" shows
// the month's invoices, a click on the other menu's item or on the same item opens that menu.
// Pictures "desktop-menuclosed-*.png".
TEST_F(Desktop, OneClickAfterAClosedMenuDoesWhatItSays) {
    const struct {
        const char* name;
        int x, y;
    } menus[] = {{"neu", 61, 34}, {"drucken", 1859, 34}}; // "Neu", the print symbol
    const char* const closings[] = {"Escape", "page", "itself"};
    const char* const nexts[] = {"sidebar", "bar", "same"};
    const QRect list(300, 130, 1500, 800);
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 60, 12));
    Child program;
    const std::string main = StartToMainWindow(home, program);
    ASSERT_FALSE(main.empty());
    const std::string pid = std::to_string(program.pid);
    auto shown = [&] { return Tool({kXdotool, "search", "--onlyvisible", "--pid", pid}); };
    auto picture = [&](const std::string& name) {
        ::usleep(1200000);
        return QImage(QString::fromStdString(Picture("desktop-menuclosed-" + name + ".png")));
    };
    // What one click on "Rechnungen" shows when no menu was open, and the way back to "Offen".
    Click(80, 240);
    const QImage invoices = picture("invoices");
    Click(61, 185);
    ASSERT_TRUE(DifferIn(invoices, picture("open"), list)) << "the side bar's pages look alike";
    const std::string windows = shown();
    for (int m = 0; m < 2; ++m)
        for (const char* closing : closings)
            for (const char* next : nexts) {
                // The same menu again only after its own button closed it.
                if (std::string(next) == "same" && std::string(closing) != "itself") continue;
                const std::string name = std::string(menus[m].name) + "-" + closing + "-" + next;
                SCOPED_TRACE(name);
                Click(menus[m].x, menus[m].y);
                ::usleep(800000);
                ASSERT_NE(shown(), windows) << "the menu did not open";
                if (std::string(closing) == "Escape") {
                    Keys({"Escape"});
                } else if (std::string(closing) == "itself") {
                    Tool({kXdotool, "mousemove", std::to_string(menus[m].x), std::to_string(menus[m].y),
                          "mousedown", "1"});
                    ::usleep(100000);
                    Tool({kXdotool, "mouseup", "1"});
                } else {
                    Click(1000, 1000); // on the list
                }
                ::usleep(500000);
                ASSERT_EQ(shown(), windows) << "the menu stayed open";
                if (std::string(next) == "sidebar") {
                    Click(80, 240); // "Rechnungen"
                    EXPECT_FALSE(DifferIn(invoices, picture(name), list))
                        << "the month's invoices did not come";
                    Click(61, 185); // back to "Offen"
                    ::usleep(1200000);
                } else {
                    const int other = std::string(next) == "bar" ? 1 - m : m;
                    Click(menus[other].x, menus[other].y);
                    picture(name);
                    EXPECT_NE(shown(), windows) << "the menu did not open";
                    Keys({"Escape"});
                }
            }
    EndProgram(program);
}

// A Dutch user's first start: the locale makes Dutch current, the language file in the data
// folder translates the texts the code loads by id (the list's month title, the detail amounts'
// labels) as well as those of the dialogs and menus.
TEST_F(Desktop, DutchFirstStartShowsTheListInDutch) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 40, 8));
    std::filesystem::copy_file(std::string(std::getenv("ZULAUF_SOURCE_DIR")) +
                                   "/resources/lang/lang_zulauf3_nl.ini",
                               home + "/lang_zulauf3_nl.ini");
    Child program = StartProgram(home, {"LC_ALL=nl_NL.UTF-8", "LANG=nl_NL.UTF-8"});
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::usleep(800000);
    Tool({kXdotool, "mousemove", "700", "192", "click", "1"}); // a row: its amounts in the detail pane
    ::usleep(800000);
    Picture("desktop-dutch-list.png");
    EndProgram(program);
    EXPECT_NE(FileText(m_dir / "registry.ini").find("Language=1"), std::string::npos)
        << FileText(m_dir / "registry.ini");
}

// A new user's first invoice with a discount, by keys and clicks as the user enters it: the
// command bar's "Neu" menu shows "Einfügen" greyed and opens again after Escape; a click on
// the main window while the invoice dialog is open leaves the keys with the dialog; Tab
// reaches the amount links and "Skonto?", Enter opens the discount dialog (with its heading),
// a click ticks its box and enables the rate, and the invoice is stored with its discount.
TEST_F(Desktop, ANewUsersInvoiceWithADiscount) {
    std::string home = m_dir / "home";
    std::filesystem::create_directories(home);
    const std::string user = m_dir / "user";
    std::filesystem::create_directories(user + "/Documents");
    Child program = StartProgram(home, {"HOME=" + user, "XDG_CONFIG_HOME=" + user + "/.config"});
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::usleep(800000);
    const std::string main = WaitForActiveOtherThan(""); // the window manager may activate it late
    ASSERT_FALSE(main.empty());

    Tool({kXdotool, "mousemove", "61", "34", "click", "1"}); // "Neu"
    ::usleep(800000);
    Picture("desktop-new-menu.png");
    Keys({"Escape"});
    Tool({kXdotool, "mousemove", "61", "34", "click", "1"}); // opens again after Escape
    ::usleep(800000);
    Tool({kXdotool, "mousemove", "123", "63", "click", "1"}); // "Neue Rechnung"
    const std::string invoice = WaitForActiveOtherThan(main);
    ASSERT_FALSE(invoice.empty()) << "the menu did not open again after Escape";

    Tool({kXdotool, "mousemove", "1500", "900", "click", "1"}); // on the main window
    ::usleep(600000);
    EXPECT_EQ(ActiveWindow(), invoice) << "the dialog keeps the keys";
    Tool({kXdotool, "type", "--delay", "40", "Lieferant Eins"});
    Keys({"Tab", "Tab"});
    Tool({kXdotool, "type", "--delay", "40", "Material"});
    Keys({"Tab", "Tab"});
    Tool({kXdotool, "type", "--delay", "40", "R-1"});
    Keys({"Tab", "Tab", "Tab"}); // date, due date, the net amount's link
    Picture("desktop-invoice-link-focus.png");
    Keys({"Tab", "Tab"}); // the rate's link, the gross amount
    Tool({kXdotool, "type", "--delay", "40", "119"});
    Keys({"Tab", "Return"}); // "Skonto?"
    const std::string discount = WaitForActiveOtherThan(invoice);
    ASSERT_FALSE(discount.empty()) << "Enter on \"Skonto?\" opened nothing";
    Tool({kXdotool, "mousemove", "818", "533", "click", "1"}); // the check box
    ::usleep(600000);
    Picture("desktop-discount.png");
    Keys({"Return"});
    ASSERT_EQ(WaitForActiveOtherThan(discount), invoice);
    Picture("desktop-invoice-discount.png");
    // The keys are back on "Skonto": the gross amount before it, where Enter is OK, which asks
    // for the new company.
    Keys({"shift+Tab", "Return"});
    const std::string company = WaitForActiveOtherThan(invoice);
    ASSERT_FALSE(company.empty());
    Keys({"Return"});
    EXPECT_EQ(WaitForActiveOtherThan(company), main);
    ::usleep(800000);
    Picture("desktop-invoice-stored.png");

    // The list into the preview and on into a PDF file: the file dialog speaks German and opens
    // in the user's documents folder, and the program says that the file was written.
    Tool({kXdotool, "mousemove", "1859", "34", "click", "1"}); // the output menu
    ::usleep(800000);
    Tool({kXdotool, "mousemove", "1832", "63", "click", "1"}); // "Liste drucken"
    ::usleep(1500000);
    Tool({kXdotool, "mousemove", "90", "34", "click", "1"}); // "Pdf erstellen"
    const std::string files = WaitForActiveOtherThan(main);
    ASSERT_FALSE(files.empty()) << "no file dialog";
    ::usleep(800000);
    Picture("desktop-pdf-file-dialog.png");
    const std::string title = Tool({kXdotool, "getwindowname", files});
    EXPECT_NE(title.find("Speichern"), std::string::npos) << title;
    Tool({kXdotool, "type", "--delay", "40", "liste"});
    Keys({"Return"});
    const std::string done = WaitForActiveOtherThan(files);
    ASSERT_FALSE(done.empty());
    ::usleep(500000);
    Picture("desktop-pdf-written.png");
    Keys({"Return"});
    EXPECT_TRUE(std::filesystem::exists(user + "/Documents/liste.pdf"));
    EndProgram(program);

    GetMainStore().Close();
    GetMainStore().SetPath((home + "/daten/zulauf3.vdt").c_str());
    CZulauf z;
    bool found = false;
    while (z.GetNext())
        if (z.m_nummer == "R-1") {
            found = true;
            EXPECT_EQ(z.m_skonto, 200) << "2 % discount";
            EXPECT_TRUE(z.GetSkontoBis().IsSet());
            EXPECT_EQ(z.m_text, CString("Material"));
        }
    z.EndIteration();
    GetMainStore().Close();
    EXPECT_TRUE(found) << "the invoice was not stored";
}

} // namespace

namespace {

// A data folder with one company and its invoice of 119,00, and the banking product's variant-3
// file in "bank/" with a debit of 119,00 naming the invoice and one that matches nothing; the
// settings choose that variant and folder. Written through the program's own record classes.
void MakeBankingDataFolder(const std::string& home, uint32_t& invoiceId, uint32_t& transactionId) {
    for (const char* sub : {"daten", "pdf", "tmp", "backup", "bank/daten"})
        std::filesystem::create_directories(home + "/" + sub);
    {
        CVarBase store(CString((home + "/daten/zulauf3.vdt").c_str()));
        ASSERT_TRUE(store.Open());
        CFirma firma;
        firma.m_nummer = 1;
        firma.m_name = "B\xFCrobedarf <M\xFCller> & Co";
        ASSERT_TRUE(store.Insert(firma, TRUE));
        CZulauf z;
        z.m_nummer = "RE-2026-0815";
        z.m_datum.SetToday();
        z.m_firmaId = int32_t(firma.m_id);
        z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
        z.m_betrag[2] = 11900;
        ASSERT_TRUE(store.Insert(z, TRUE));
        invoiceId = z.m_id;
        store.Close();
    }
    CVarBase bank(CString((home + "/bank/daten/fundix3.vdt").c_str()));
    ASSERT_TRUE(bank.Open());
    CBankingKonto3 konto;
    konto.m_name = "Girokonto 4711";
    ASSERT_TRUE(bank.Insert(konto, TRUE));
    CDate date;
    date.SetToday();
    date.SubtractDays(1);
    for (int amount : {-11900, -4200}) {
        CBankingItem3 t;
        t.m_kontoId = int32_t(konto.m_id);
        t.SetDatum(date);
        t.m_betrag = amount;
        t.m_name = "B\xFCrobedarf M\xFCller";
        t.m_zweck = amount == -11900 ? "Rechnung RE 2026/0815\nKunde 4711" : "Lastschrift Strom";
        ASSERT_TRUE(bank.Insert(t, TRUE));
        if (amount == -11900) transactionId = t.m_id;
    }
    bank.Close();
    CStammdaten settings((home + "/daten/data.ini").c_str());
    ASSERT_TRUE(settings.SetGlobalInt("UseFundixVersion", 3));
    ASSERT_TRUE(settings.SetProgramManuell(3, 1));
    ASSERT_TRUE(settings.SetProgramPath(3, (home + "/bank").c_str()));
}

// The invoice `id` as the program left it in the data folder `home`.
bool LoadStoredInvoice(const std::string& home, uint32_t id, CZulauf& z) {
    GetMainStore().Close();
    GetMainStore().SetPath((home + "/daten/zulauf3.vdt").c_str());
    const bool loaded = GetMainStore().LoadById(z, id);
    GetMainStore().Close();
    return loaded;
}

// The bank transactions page on such data, reached from the side bar by keys: a row chosen with
// the mouse and the keys, its details dialog opened with Enter, and the payment booked with
// "Zahlung eintragen"; the invoice holds the payment and the banking file the done mark.
TEST_F(Desktop, BankTransactionBookedThroughTheDetailsDialog) {
    std::string home = m_dir / "home";
    uint32_t invoiceId = 0, transactionId = 0;
    MakeBankingDataFolder(home, invoiceId, transactionId);
    ASSERT_NE(invoiceId, 0u);
    Child program;
    const std::string main = StartOnBankPage(home, program);
    ASSERT_FALSE(main.empty());
    Picture("desktop-banking-page.png");

    Tool({kXdotool, "mousemove", "1100", "700", "click", "1"}); // the list below its rows
    Keys({"Home", "Return"});
    const std::string details = WaitForActiveOtherThan(main);
    ASSERT_FALSE(details.empty()) << "Enter opened no details dialog";
    ::usleep(500000);
    Picture("desktop-banking-details.png");
    ExpectOwnedDialog(details, "", "details dialog");
    Keys({"Tab", "space"}); // from the invoice list to "Zahlung eintragen"
    EXPECT_EQ(WaitForActiveOtherThan(details), main);
    ::usleep(800000);
    Picture("desktop-banking-booked.png");
    EndProgram(program);

    CZulauf z;
    ASSERT_TRUE(LoadStoredInvoice(home, invoiceId, z));
    ASSERT_EQ(z.m_zahlungen.GetCount(), 1);
    EXPECT_EQ(z.m_zahlungen.GetAt(0).m_betrag, 11900);
    EXPECT_EQ(z.m_zahlungen.GetAt(0).m_text, "Konto-Nr.: Girokonto 4711");
    CVarBase bank(CString((home + "/bank/daten/fundix3.vdt").c_str()));
    CBankingItem3 t;
    ASSERT_TRUE(bank.LoadById(t, transactionId));
    EXPECT_TRUE(t.CBankingItem::IsErledigt());
    EXPECT_EQ(uint32_t(t.m_rechnungId), invoiceId);
}

// The rows "Autom. buchen" leaves on the bank page, as a user sees them at the columns' widths
// the page starts with: a second debit of the invoice the run has just booked, and a debit of an
// invoice paid before; each note stands first and whole in the "Erkennung" column (picture
// "desktop-banking-autobook.png"). The invoice holds the one payment of the run.
TEST_F(Desktop, RowsTheAutomaticBookingLeavesSayWhyInFull) {
    std::string home = m_dir / "home";
    uint32_t invoiceId = 0, transactionId = 0;
    MakeBankingDataFolder(home, invoiceId, transactionId);
    ASSERT_NE(invoiceId, 0u);
    {
        CVarBase store(CString((home + "/daten/zulauf3.vdt").c_str()));
        ASSERT_TRUE(store.Open());
        CZulauf paid;
        paid.m_nummer = "RE-2026-0700";
        paid.m_datum.SetToday();
        CZulauf first;
        ASSERT_TRUE(store.LoadById(first, invoiceId));
        paid.m_firmaId = first.m_firmaId;
        paid.m_mwstSatz[1] = 700, paid.m_mwstSatz[2] = 1900;
        paid.m_betrag[2] = 5000;
        CZahlung payment;
        payment.m_datum = paid.m_datum, payment.m_betrag = 5000, payment.m_text = "bar";
        paid.m_zahlungen.Add(payment);
        ASSERT_TRUE(store.Insert(paid, TRUE));
        store.Close();
        CVarBase bank(CString((home + "/bank/daten/fundix3.vdt").c_str()));
        ASSERT_TRUE(bank.Open());
        CBankingItem3 known;
        ASSERT_TRUE(bank.LoadById(known, transactionId));
        for (const auto& [amount, purpose] :
             {std::pair{-11900, "RE 2026/0815 Mahnung"}, {-5000, "RE-2026-0700"}}) {
            CBankingItem3 t;
            t.m_kontoId = known.m_kontoId;
            t.SetDatum(known.GetDatum());
            t.m_betrag = amount;
            t.m_name = "B\xFCrobedarf M\xFCller";
            t.m_zweck = purpose;
            ASSERT_TRUE(bank.Insert(t, TRUE));
        }
        bank.Close();
    }
    Child program;
    const std::string main = StartOnBankPage(home, program);
    ASSERT_FALSE(main.empty());
    Click(351, 34); // "Autom. buchen"
    const std::string question = WaitForActiveOtherThan(main);
    ASSERT_FALSE(question.empty()) << "no question before the booking";
    Keys({"Return"});
    EXPECT_EQ(WaitForActiveOtherThan(question), main);
    Tool({kXdotool, "mousemove", "1100", "900"});
    ::usleep(1000000);
    Picture("desktop-banking-autobook.png");
    EndProgram(program);

    CZulauf z;
    ASSERT_TRUE(LoadStoredInvoice(home, invoiceId, z));
    EXPECT_EQ(z.m_zahlungen.GetCount(), 1);
}

// A private SANE configuration for the program in `sane`: SANE's test scanner, or no scanner.
std::string SaneFolder(const std::string& sane, bool scanner) {
    std::filesystem::create_directories(sane);
    std::ofstream(sane + "/dll.conf") << (scanner ? "test\n" : "");
    std::ofstream(sane + "/test.conf") << "number_of_devices 1\ntest-picture \"Color pattern\"\n";
    return sane;
}

// "Scannen" from the invoice list against SANE's test scanner: the settings confirmed with
// Enter, two pages (the question answered "Ja", then "Nein"), the second page shown through the
// page arrows from the keyboard, OK; the scan is the new invoice's document, stored with the
// invoice.
TEST_F(Desktop, ScanFromTheInvoiceList) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 20, 5));
    const std::string sane = SaneFolder(m_dir / "sane", true);
    const std::string store = home + "/daten/zulauf3.vdt";
    const std::map<std::string, std::string> before = StoredInvoices(store);
    Child program = StartProgram(home, {"SANE_CONFIG_DIR=" + sane});
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::usleep(800000);
    const std::string main = WaitForActiveOtherThan(""); // the window manager may activate it late
    ASSERT_FALSE(main.empty());
    Picture("desktop-scan-list.png");

    Tool({kXdotool, "mousemove", kNewX, kNewY, "click", "1"}); // "Neu" in the command bar
    ::usleep(800000);
    Picture("desktop-scan-menu.png");
    Keys({"Down", "Down", "Down", "Return"}); // "Scannen"
    const std::string settings = WaitForActiveOtherThan(main);
    ASSERT_FALSE(settings.empty()) << "Scannen opened nothing";
    ::usleep(600000);
    Picture("desktop-scan-settings.png");
    Keys({"Return"});
    // The question for another page, with the page just scanned behind it: "Ja" once ...
    const std::string question = WaitForActiveOtherThan(settings);
    ASSERT_FALSE(question.empty());
    ::usleep(600000);
    Picture("desktop-scan-question.png");
    Keys({"shift+Tab", "space"});
    // ... the settings again, then the question answered with its default ("Nein").
    const std::string settings2 = WaitForActiveOtherThan(question);
    ASSERT_FALSE(settings2.empty());
    ::usleep(600000);
    Keys({"Return"});
    const std::string question2 = WaitForActiveOtherThan(settings2);
    ASSERT_FALSE(question2.empty());
    ::usleep(600000);
    Picture("desktop-scan-question-2.png");
    Keys({"Return"});
    ::usleep(1500000);
    Picture("desktop-scan-dialog.png");
    const std::string scanDialog = ActiveWindow();
    // From OK round to the page arrows, the second page, and OK with Enter.
    Keys({"Tab", "Tab", "Right"});
    ::usleep(800000);
    Picture("desktop-scan-dialog-page-2.png");
    Keys({"Return"}); // OK: the PDF becomes the new invoice's document
    const std::string invoiceDialog = WaitForActiveOtherThan(scanDialog);
    ASSERT_FALSE(invoiceDialog.empty());
    ::usleep(1500000);
    Picture("desktop-scan-invoice.png");
    // The invoice's fields (the dialog stands in the middle of the screen): the company has the
    // focus, then the number and the gross amount by a click each.
    Tool({kXdotool, "type", "--delay", "40", "1 Lieferant 0001 GmbH"});
    Keys({"Tab"}); // closes the company completion
    Tool({kXdotool, "mousemove", "776", "502", "click", "1"});
    Tool({kXdotool, "type", "--delay", "40", "SCAN-77"});
    Tool({kXdotool, "mousemove", "845", "670", "click", "--repeat", "2", "1"});
    Tool({kXdotool, "key", "ctrl+a"});
    Tool({kXdotool, "type", "--delay", "40", "119"});
    Keys({"Tab"}); // the amount is taken; the focus stands on the link "Skonto?"
    Picture("desktop-scan-invoice-filled.png");
    Tool({kXdotool, "mousemove", "923", "748", "click", "1"}); // OK
    ASSERT_EQ(WaitForActiveOtherThan(invoiceDialog), main);
    ::usleep(800000);
    Picture("desktop-scan-stored.png");
    EndProgram(program);
    const std::map<std::string, std::string> after = StoredInvoices(store);
    EXPECT_EQ(after.size(), before.size() + 1);
    ASSERT_TRUE(after.count("SCAN-77"));
    EXPECT_EQ(after.at("SCAN-77"), "Lieferant 0001 GmbH");
    // The scan is the invoice's document in the documents folder; the pages are gone.
    size_t documents = 0;
    for (const auto& e : std::filesystem::directory_iterator(home + "/pdf"))
        if (e.path().extension() == ".pdf") ++documents;
    EXPECT_EQ(documents, 1u);
    for (const auto& e : std::filesystem::recursive_directory_iterator(home + "/tmp"))
        EXPECT_EQ(e.path().filename().string().rfind("scan", 0) == 0 && e.path().extension() == ".jpg", false)
            << e.path();
}

// "Scannen" on a computer without a scanner: the scan dialog stays open with its notice, and
// Escape leaves it with nothing stored.
TEST_F(Desktop, ScanWithoutAScannerShowsTheNotice) {
    std::string home = m_dir / "home";
    ASSERT_TRUE(MakeInvoiceDataFolder(home, 20, 5));
    const std::string sane = SaneFolder(m_dir / "sane", false);
    const std::string store = home + "/daten/zulauf3.vdt";
    const std::map<std::string, std::string> before = StoredInvoices(store);
    Child program = StartProgram(home, {"SANE_CONFIG_DIR=" + sane});
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::usleep(800000);
    const std::string main = WaitForActiveOtherThan("");
    ASSERT_FALSE(main.empty());
    Tool({kXdotool, "mousemove", kNewX, kNewY, "click", "1"}); // "Neu" in the command bar
    ::usleep(800000);
    Keys({"Down", "Down", "Down", "Return"}); // "Scannen"
    const std::string scanDialog = WaitForActiveOtherThan(main);
    ASSERT_FALSE(scanDialog.empty()) << "Scannen opened nothing";
    ::usleep(1500000);
    Picture("desktop-scan-no-scanner.png");
    EXPECT_EQ(ActiveWindow(), scanDialog) << "the dialog stays";
    Keys({"Return"}); // OK is disabled: nothing happens
    ::usleep(500000);
    EXPECT_EQ(ActiveWindow(), scanDialog);
    Keys({"Escape"});
    EXPECT_EQ(WaitForActiveOtherThan(scanDialog), main);
    EndProgram(program);
    EXPECT_EQ(StoredInvoices(store), before);
}

} // namespace

// The mail inbox against dovecot: the options tile "E-Mail Konto" sets the account up, the
// inbox fetches through the progress dialog and labels a supplier's PDF by its rule, Enter on
// the other mail shows the message dialog, and "Autom. übernehmen" asks before the rule's
// payment and makes the invoice.
TEST_F(Desktop, MailInboxAgainstARealImapServer) {
    std::string home = m_dir / "home";
    for (const char* sub : {"daten", "pdf", "tmp", "backup"})
        std::filesystem::create_directories(home + "/" + sub);
    {
        CVarBase store(CString((home + "/daten/zulauf3.vdt").c_str()));
        ASSERT_TRUE(store.Open());
        CFirma firma;
        firma.m_nummer = 1;
        firma.m_name = "Muster Lieferant GmbH";
        ASSERT_TRUE(store.Insert(firma, TRUE));
        CPdfRegel rule;
        rule.m_name = "Muster";
        rule.m_erkennung = "Muster Lieferant";
        rule.m_firmaId = int32_t(firma.m_id);
        rule.m_autoBezahlt = 1;
        ASSERT_TRUE(store.Insert(rule, TRUE));
        store.Close();
    }
    CUniStammdaten settings((home + "/daten/data.ini").c_str());
    settings.SetGlobal("ChildID", "0");
    settings.SetGlobal("RulesChanged", "2000-01-01 00:00:00");
    PdfMaker invoice, leaflet;
    invoice.pages.push_back({595,
                             842,
                             {{60, 780, "Muster Lieferant GmbH"},
                              {60, 720, "Datum 31.01.2024"},
                              {60, 700, "Summe 1.190,00 EUR"}}});
    invoice.pages.push_back({595, 842, {{60, 780, "Seite 2"}}});
    leaflet.pages.push_back({595, 842, {{60, 780, "Ein Prospekt"}}});
    testpeer::DovecotPeer& peer = testpeer::DovecotPeer::Instance();
    const std::string user = peer.AddUser({
        {"", testmail::Make("Ihre Rechnung", "Anbei die Rechnung.",
                            {{"filename=\"rechnung.pdf\"", "application/pdf", invoice.Build()}})},
        {"", testmail::Make("Neuheiten", "Hallo,=0D=0Aunser Prospekt: https://example.com/a",
                            {{"filename=\"prospekt.pdf\"", "application/pdf", leaflet.Build()}})},
    });

    Child program = StartProgram(home, {"SSL_CERT_FILE=" + peer.CaFile()});
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::usleep(800000);
    const std::string main = WaitForActiveOtherThan(""); // the window manager may activate it late
    ASSERT_FALSE(main.empty());
    Picture("desktop-mail-options.png");

    // The tile "E-Mail Konto" opens the account dialog; its fields are typed, SSL stays on.
    Tool({kXdotool, "mousemove", "353", "430", "click", "1"});
    const std::string account = WaitForActiveOtherThan(main);
    ASSERT_FALSE(account.empty()) << "the tile opened no dialog";
    ::usleep(500000);
    for (const std::string& text :
         {std::string("re@firma.de"), std::string("127.0.0.1"), std::to_string(peer.TlsPort())}) {
        Keys({"ctrl+a"});
        Tool({kXdotool, "type", "--delay", "30", text});
        Keys({"Tab"});
    }
    Keys({"Tab", "Tab"}); // SSL and TLS as they are
    Tool({kXdotool, "type", "--delay", "30", user});
    Keys({"Tab"});
    Tool({kXdotool, "type", "--delay", "30", testpeer::kImapPassword});
    Picture("desktop-mail-account.png");
    Keys({"Return"});
    ASSERT_EQ(WaitForActiveOtherThan(account), main);

    // The inbox from the side bar, then "Aktualisieren".
    Tool({kXdotool, "mousemove", "75", "324", "click", "1"});
    ::usleep(1500000);
    Tool({kXdotool, "mousemove", "95", "34", "click", "1"});
    ::usleep(3000000);
    Picture("desktop-mail-inbox.png");

    // Enter on the unlabelled mail shows it.
    Tool({kXdotool, "mousemove", "700", "293", "click", "1"});
    Keys({"Return"});
    const std::string message = WaitForActiveOtherThan(main);
    ASSERT_FALSE(message.empty()) << "Enter showed no message";
    ::usleep(800000);
    Picture("desktop-mail-message.png");
    Keys({"Escape"});
    ASSERT_EQ(WaitForActiveOtherThan(message), main);

    // "Autom. übernehmen": the rule's payment is asked for and refused, then the count.
    Tool({kXdotool, "mousemove", "339", "34", "click", "1"});
    const std::string question = WaitForActiveOtherThan(main);
    ASSERT_FALSE(question.empty()) << "no question about the payment";
    ::usleep(500000);
    Picture("desktop-mail-payment.png");
    Keys({"Return"}); // "Ohne Zahlung" is the default
    const std::string done = WaitForActiveOtherThan(main);
    ASSERT_FALSE(done.empty());
    ::usleep(500000);
    Picture("desktop-mail-taken.png");
    Keys({"Return"});
    ::usleep(800000);
    Picture("desktop-mail-after.png");
    EndProgram(program);

    GetMainStore().Close();
    GetMainStore().SetPath((home + "/daten/zulauf3.vdt").c_str());
    int invoices = 0, payments = 0;
    CZulauf z;
    while (z.GetNext()) {
        ++invoices;
        payments += z.m_zahlungen.GetCount();
        EXPECT_FALSE(z.m_dokument.IsEmpty());
    }
    z.EndIteration();
    GetMainStore().Close();
    EXPECT_EQ(invoices, 1);
    EXPECT_EQ(payments, 0);
}

// ---- Languages and the installed program -------------------------------------------------------

namespace {

// Where the side bar's "Einstellungen" and the options page's link "Sprache wählen" stand on the
// 1920 x 1080 screen, and the side bar's task groups ("desktop-language-*.png" show them).
constexpr int kSettingsEntryX = 83, kSettingsEntryY = 562, kLanguageLinkX = 1191, kLanguageLinkY = 699;
constexpr int kCompaniesEntryX = 87, kCompaniesEntryY = 296;
const QRect kSideBarGroups(10, 140, 200, 500);

// The languages besides German in the order the language dialog lists them.
const char* const kLanguageCodes[] = {"de", "nl", "com", "fr", "es"};

std::string SourceFolder() {
    const char* source = std::getenv("ZULAUF_SOURCE_DIR");
    return source ? source : ".";
}

// The language files and update notes of the repository, by file name.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& prefix,
                                 const std::string& suffix) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program a desktop entry's Exec line starts, read as a desktop does: the value's string
// escapes first, then the first argument, quoted or not (inside quotes a backslash takes the
// next character as it is), then "%%" as "%". Empty when the entry has no Exec line.
std::string ExecProgram(const std::string& entry) {
    const size_t line = entry.find("\nExec=");
    if (line == std::string::npos) return std::string();
    const size_t start = line + 6;
    const std::string value = entry.substr(start, entry.find('\n', start) - start);
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    std::string program;
    const bool quoted = !text.empty() && text[0] == '"';
    for (size_t i = quoted ? 1 : 0; i < text.size(); ++i) {
        if (quoted ? text[i] == '"' : text[i] == ' ') break;
        if (quoted && text[i] == '\\' && i + 1 < text.size()) ++i;
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
        program += text[i];
    }
    return program;
}

// The language setting a user's registry file starts with.
void WriteLanguageSetting(const std::string& registry, int language) {
    std::ofstream(registry) << "[Software\\quandor\\zulauf3\\zulauf3]\nLanguage=" << language
                            << "\nDateFormat=0\n";
}

class LanguageDesktop : public Desktop {
protected:
    // Switches the running program from German to `language` as a user does: "Einstellungen" in
    // the side bar, "Sprache wählen" on the options page, the language picked with the arrow keys
    // in the dialog, OK with Return. Pictures of the options page and of the company list in
    // the new language ("desktop-language-<code>-*.png").
    void SwitchLanguage(int language) {
        const std::string code = kLanguageCodes[language];
        const std::string file = "lang_zulauf3_" + code + ".ini";
        if (!std::filesystem::exists(SourceFolder() + "/resources/lang/" + file))
            GTEST_SKIP() << file << " is not there yet";
        ASSERT_TRUE(std::filesystem::exists(BuildFolder() + "/app/" + file)) << "not beside the program";
        const std::string home = m_dir / "home";
        ASSERT_TRUE(MakeInvoiceDataFolder(home, 40, 8));
        WriteLanguageSetting(m_dir / "registry.ini", 0);
        Child program;
        const std::string main = StartToMainWindow(home, program);
        ASSERT_FALSE(main.empty());

        Tool({kXdotool, "mousemove", std::to_string(kSettingsEntryX), std::to_string(kSettingsEntryY),
              "click", "1"});
        ::usleep(1200000);
        const QImage german(QString::fromStdString(Picture("desktop-language-" + code + "-before.png")));
        Tool({kXdotool, "mousemove", std::to_string(kLanguageLinkX), std::to_string(kLanguageLinkY), "click",
              "1"});
        const std::string dialog = WaitForActiveOtherThan(main);
        ASSERT_FALSE(dialog.empty()) << "no language dialog";
        ::usleep(600000);
        EXPECT_NE(Property(dialog, "_NET_WM_ICON").find("(CARDINAL)"), std::string::npos) << "no icon";
        for (int i = 0; i < language; ++i) Keys({"Down"});
        Picture("desktop-language-" + code + "-dialog.png");
        Keys({"Return"});
        ASSERT_EQ(WaitForActiveOtherThan(dialog, 5000), main);
        ::usleep(1500000);
        const QImage options(QString::fromStdString(Picture("desktop-language-" + code + "-options.png")));
        EXPECT_TRUE(DifferIn(german, options, kSideBarGroups)) << "the side bar stayed German";
        EXPECT_NE(ReadBytes(m_dir / "registry.ini").find("Language=" + std::to_string(language)),
                  std::string::npos);

        Tool({kXdotool, "mousemove", std::to_string(kCompaniesEntryX), std::to_string(kCompaniesEntryY),
              "click", "1"});
        ::usleep(1500000);
        Picture("desktop-language-" + code + "-companies.png");
        EndProgram(program);
    }
};

} // namespace

TEST_F(LanguageDesktop, Dutch) {
    SwitchLanguage(1);
}
TEST_F(LanguageDesktop, English) {
    SwitchLanguage(2);
}
TEST_F(LanguageDesktop, French) {
    SwitchLanguage(3);
}
TEST_F(LanguageDesktop, Spanish) {
    SwitchLanguage(4);
}

// An installation into a folder of its own as `cmake --install` makes it: the program in bin/,
// the language files and the update notes of every language in share/zulauf3/, the PDF and
// WebSocket modules in lib/zulauf3/, a valid desktop entry and the icons; the installed program, started as
// the desktop entry starts it with the first language file's language, finds that file (its window title is
// translated) and, for the manual, its own PDF module. The prefix is on no search path and has a
// blank, a dollar sign and a percent sign in its name: the entry names the launcher by its whole
// installed path, quoted as a desktop reads it.
TEST_F(Desktop, InstalledProgramFindsItsLanguageFiles) {
    const std::string prefix = m_dir / "opt zulauf$3 100%";
    const std::string log = RunTool({ZULAUF_CMAKE, "--install", BuildFolder(), "--prefix", prefix}, {});
    ASSERT_TRUE(std::filesystem::exists(prefix + "/bin/zulauf3")) << log;
    // The PDF module in its installed place, which the installed program takes before the build's.
    const std::string module = prefix + "/lib/zulauf3/" + pdf::kPdfModuleFile;
    EXPECT_TRUE(std::filesystem::is_regular_file(module)) << log;
    EXPECT_EQ(pdf::FindPdfModule(prefix + "/bin/"), prefix + "/bin/../lib/zulauf3/" + pdf::kPdfModuleFile);
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/lib/zulauf3/" + platform::kWebSocketModuleFile))
        << log;
    const std::string share = prefix + "/share/zulauf3/";
    const std::vector<std::string> languages = FilesIn(SourceFolder() + "/resources/lang", "lang_", ".ini");
    for (const std::string& name : languages)
        EXPECT_EQ(ReadBytes(share + name), ReadBytes(SourceFolder() + "/resources/lang/" + name)) << name;
    for (const std::string& name : FilesIn(SourceFolder() + "/resources/manual", "update_", ".txt"))
        EXPECT_TRUE(std::filesystem::exists(share + "manual/" + name)) << name;
    EXPECT_TRUE(std::filesystem::exists(share + "manual/manual_de.pdf"));
    for (const char* icon :
         {"scalable/apps/zulauf3.svg", "48x48/apps/zulauf3.png", "256x256/apps/zulauf3.png"})
        EXPECT_TRUE(std::filesystem::exists(prefix + "/share/icons/hicolor/" + icon)) << icon << "\n" << log;
    const std::string entry = prefix + "/share/applications/zulauf3.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry)) << log;
    if (std::filesystem::exists("/usr/bin/desktop-file-validate")) {
        EXPECT_EQ(RunTool({"/usr/bin/desktop-file-validate", entry}, {}), "");
    }
    const std::string launcher = ExecProgram(ReadBytes(entry));
    EXPECT_EQ(launcher, prefix + "/bin/zulauf3-start") << ReadBytes(entry);

    if (languages.empty()) return; // nothing to find yet
    const int language = LanguageFromFileName(languages.front().c_str());
    ASSERT_GT(language, 0) << languages.front();
    CTranslationTable table;
    ParseLanguageFile(table, ReadBytes(share + languages.front()), language);
    const CString title = TranslateText(table, "Rechnungszulaufsbuch", language);

    // Started as the desktop entry starts it: in the user's data folder below the home folder.
    const std::string user = m_dir / "user", run = m_dir / "run";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    WriteLanguageSetting(m_dir / "registry.ini", language);
    // The shell reads the last of doubled variables, so the test's own are taken out first.
    std::vector<std::string> launch = {"/usr/bin/env"};
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "HOME", "ZULAUF_HOME", "XDG_RUNTIME_DIR"})
        launch.insert(launch.end(), {"-u", name});
    launch.insert(launch.end(),
                  {"QT_QPA_PLATFORM=xcb", "ZULAUF_FIRST_PAINT_REPORT=1", m_display, "HOME=" + user,
                   "XDG_RUNTIME_DIR=" + run, "ZULAUF_REGISTRY_FILE=" + m_dir / "registry.ini", launcher});
    Child program = Start(launch, m_dir.path(), {}, true);
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    const std::string main = WaitForActiveOtherThan("");
    ::usleep(800000);
    Picture("desktop-installed.png");
    ASSERT_FALSE(main.empty()) << program.output;
    EXPECT_NE(Property(main, "_NET_WM_NAME").find(cp1252::ToUtf8(title.str())), std::string::npos)
        << "title " << title.str();
    EXPECT_NE(title, "Rechnungszulaufsbuch") << "the file does not translate the title";
    EXPECT_NE(Property(main, "_NET_WM_ICON").find("(CARDINAL)"), std::string::npos) << "no window icon";
    EXPECT_TRUE(std::filesystem::exists(user + "/.local/share/zulauf3/daten")) << "not in the data folder";

    // The manual (F1) is the installed program's first PDF: it loads the installed PDF module.
    const std::string installed = std::filesystem::canonical(module).string();
    std::string mapped;
    Keys({"F1"});
    for (int waited = 0; waited < 10000 && mapped.find(installed) == std::string::npos; waited += 200) {
        ::usleep(200000);
        std::ifstream maps("/proc/" + std::to_string(program.pid) + "/maps");
        mapped.assign(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
    }
    Picture("desktop-installed-manual.png");
    EXPECT_NE(mapped.find(installed), std::string::npos) << "the installed module was not loaded";
    EXPECT_EQ(mapped.find(BuildFolder() + "/app/" + pdf::kPdfModuleFile), std::string::npos)
        << "the build's module was loaded";
    EndProgram(program);
}
