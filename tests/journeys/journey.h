// The fixture of the journeys: the program on a desktop of its own (Xvfb and a window manager)
// on a data folder below the test's temporary folder, driven with keys and clicks through the
// X server, and the data folder read back afterwards with the program's own store classes.
// Pictures of the whole screen go to the build folder as "journey-*.png".
//
// Where the invoice dialog's controls stand: the dialog is centred on the 1920 x 1080 screen
// (the picture "journey-month-multirate.png" shows it).
#pragma once

#include "desktopsession.h"
#include "documents/pdfregel.h"
#include "store/firma.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "tests/documents/pdfmaker.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace journey {

struct Point {
    int x, y;
};
// The invoice list's command bar and the invoice dialog.
constexpr Point kNew{61, 34};                                       // "Neu" in the command bar
constexpr Point kNewInvoice{123, 63};                               // its "Neue Rechnung"
constexpr Point kNetSlot[3] = {{695, 599}, {846, 599}, {997, 599}}; // "Netto 0%", 7 %, 19 %
constexpr Point kCompany{828, 377};                                 // the company's field
constexpr Point kTitle{886, 406};                                   // the title's field
constexpr Point kDocument{1195, 347};                               // "Dokument..."
constexpr Point kChooseFile{1150, 376}; // its "Datei wählen" (the menu opens at the button's left edge)
constexpr Point kNewRule{1156, 719};                                // "Neue Regel..." under the document
constexpr Point kInvoiceOk{925, 748};
constexpr Point kDiscountBox{818, 533};  // the discount dialog's check box
constexpr Point kChooserOk{1026, 723};   // OK of the company chooser over the rule editor
constexpr Point kRuleText{1200, 571};    // the rule editor's "Rechnungstext"
constexpr Point kRuleOk{1236, 785};      // the rule editor's OK
constexpr Point kNumber{776, 503};       // the invoice dialog's number
constexpr Point kSearchField{85, 110};   // the side bar's search field
constexpr Point kGrossHeader{1464, 169}; // "Gesamt" in the invoice list's header

// One invoice as the user types it; amounts as typed ("238,00"), an empty slot stays 0.
struct TypedInvoice {
    const char* company;
    const char* title;
    const char* number;
    const char* date;
    const char* due;   // "" keeps the due date the dialog sets
    const char* gross; // one rate (19 %); nullptr: the three net slots below
    const char* net[3];
    bool discount;
};

// What the store holds of one invoice, read back after the program ended.
struct StoredInvoice {
    std::string company, title, document;
    int gross = 0, discount = 0;
    CDate date, due;
    std::vector<int> payments; // the amounts in cents, in their order
};
struct StoredRule {
    std::string name, company;
};
// The stored invoices (by number), companies and rules of a data folder.
struct StoredBook {
    std::map<std::string, StoredInvoice> invoices;
    std::map<uint32_t, std::string> companies;
    std::vector<StoredRule> rules;
};

inline StoredBook ReadBook(const std::string& home) {
    StoredBook book;
    GetMainStore().Close();
    GetMainStore().SetPath((home + "/daten/zulauf3.vdt").c_str());
    CFirma firma;
    while (firma.GetNext()) book.companies[firma.m_id] = firma.m_name.GetString();
    firma.EndIteration();
    CZulauf z;
    while (z.GetNext()) {
        StoredInvoice& i = book.invoices[z.m_nummer.GetString()];
        i.company = book.companies[uint32_t(z.m_firmaId)];
        i.title = z.m_text.GetString();
        i.document = z.m_dokument.GetString();
        i.gross = z.GetBrutto();
        i.discount = z.m_skonto;
        i.date = z.m_datum;
        i.due = z.m_faellig;
        for (int p = 0; p < z.m_zahlungen.GetCount(); ++p)
            i.payments.push_back(z.m_zahlungen.GetAt(p).m_betrag);
    }
    z.EndIteration();
    CPdfRegel rule;
    while (rule.GetNext())
        book.rules.push_back({rule.m_name.GetString(), book.companies[uint32_t(rule.m_firmaId)]});
    rule.EndIteration();
    GetMainStore().Close();
    return book;
}

// The stored invoice with this number; a failure of the test when there is none.
inline const StoredInvoice* FindInvoice(const StoredBook& book, const std::string& number) {
    auto it = book.invoices.find(number);
    if (it != book.invoices.end()) return &it->second;
    ADD_FAILURE() << number << " was not stored";
    return nullptr;
}

// An invoice written straight into the store for the journeys that start from a book of
// invoices: dated some days before today, gross at the normal rate (19 %), due 30 days after
// today, a discount (hundredths of a percent) that lasts some days from today.
struct SeededInvoice {
    const char* number;
    int company; // index into the companies
    const char* title;
    int daysAgo;
    int gross;
    int discount = 0;
    int discountDays = 0;
};

// Writes the companies and invoices into the data folder `home` (made when missing).
inline bool WriteBook(const std::string& home, const std::vector<std::string>& companies,
                      const std::vector<SeededInvoice>& invoices) {
    for (const char* sub : {"daten", "pdf", "tmp", "backup"})
        std::filesystem::create_directories(home + "/" + sub);
    CVarBase store(CString((home + "/daten/zulauf3.vdt").c_str()));
    if (!store.Open()) return false;
    std::vector<uint32_t> ids;
    for (size_t c = 0; c < companies.size(); ++c) {
        CFirma firma;
        firma.m_nummer = int32_t(c + 1);
        firma.m_name = companies[c].c_str();
        firma.m_angelegt.SetToday();
        if (!store.Insert(firma, TRUE)) return false;
        ids.push_back(firma.m_id);
    }
    for (const SeededInvoice& i : invoices) {
        CZulauf z;
        z.m_nummer = i.number;
        z.m_text = i.title;
        z.m_datum.SetToday();
        z.m_datum.SubtractDays(i.daysAgo);
        z.m_faellig.SetToday();
        z.m_faellig.AddDays(30);
        z.m_firmaId = int32_t(ids.at(size_t(i.company)));
        z.m_mwstSatz[1] = 700;
        z.m_mwstSatz[2] = 1900;
        z.m_betrag[2] = i.gross;
        z.m_gruppe = 0; // the default group, as the invoice dialog sets it
        z.m_skonto = i.discount;
        if (i.discountDays) {
            z.m_skontoBis.SetToday();
            z.m_skontoBis.AddDays(i.discountDays);
        }
        if (!store.Insert(z, TRUE)) return false;
    }
    store.Close();
    return true;
}

// A supplier's one-page invoice as a PDF file: its lines from the top down.
inline std::string WriteInvoicePdf(const std::string& path, const std::vector<std::string>& lines) {
    PdfMaker pdf;
    PageSpec page;
    for (size_t i = 0; i < lines.size(); ++i)
        page.items.push_back({60, 780 - 20.0 * double(i), lines[i], 12});
    pdf.pages.push_back(page);
    std::ofstream(path, std::ios::binary) << pdf.Build();
    return path;
}

} // namespace journey

class Journey : public DesktopSession {
protected:
    // Starts the program on `home` (made when missing) and waits for its main window.
    void Open(const std::string& home, std::vector<std::string> env = {}) {
        std::filesystem::create_directories(home);
        m_home = home;
        const std::string user = m_dir / "user";
        std::filesystem::create_directories(user + "/Documents");
        env.push_back("HOME=" + user);
        env.push_back("XDG_CONFIG_HOME=" + user + "/.config");
        if (std::filesystem::exists(kSetxkbmap)) Tool({kSetxkbmap, "de"}); // the users' keyboard
        m_program = StartProgram(home, env);
        ASSERT_GT(m_program.pid, 0);
        ASSERT_TRUE(m_program.WaitFor("painted\n", 60000)) << m_program.output;
        ::usleep(800000);
        m_main = WaitForActiveOtherThan(""); // the window manager may activate it late
        ASSERT_FALSE(m_main.empty());
    }
    void Close() {
        EndProgram(m_program);
        EXPECT_EQ(m_program.output.find("<h1>"), std::string::npos) << m_program.output;
    }
    void ClickAt(journey::Point p, int times = 1) { Click(p.x, p.y, times); }
    // Waits for a dialog over `over` (the main window when empty); fails the test without one.
    std::string Dialog(const char* what, const std::string& over = std::string(), int ms = 10000) {
        const std::string dialog = WaitForActiveOtherThan(over.empty() ? m_main : over, ms);
        EXPECT_FALSE(dialog.empty()) << what << " did not open";
        ::usleep(300000);
        return dialog;
    }
    // Waits for a message over the main window, takes its picture and answers it with Enter.
    bool Answer(const char* what, const std::string& picture) {
        const std::string box = Dialog(what);
        if (box.empty()) return false;
        Picture(picture);
        Keys({"Return"});
        return Closed(box);
    }
    // Waits until `dialog` has closed and `next` (the main window when empty) has the keys.
    bool Closed(const std::string& dialog, const std::string& next = std::string(), int ms = 10000) {
        const std::string wanted = next.empty() ? m_main : next;
        for (int i = 0; i < ms / 100; ++i) {
            const std::string active = ActiveWindow();
            if (active == wanted && active != dialog) return true;
            ::usleep(100000);
        }
        return false;
    }
    // "Neu", "Neue Rechnung": the invoice dialog.
    std::string NewInvoiceDialog() {
        ClickAt(journey::kNew);
        ::usleep(500000);
        ClickAt(journey::kNewInvoice);
        return Dialog("the invoice dialog");
    }

    // Types one invoice into the open invoice dialog `dialog` and confirms it; a new company
    // is confirmed in the question that follows.
    void EnterInvoice(const journey::TypedInvoice& t, const std::string& dialog, bool newCompany,
                      const std::string& picture) {
        ClickAt(journey::kCompany);
        ::usleep(300000);
        Type(t.company);
        ClickAt(journey::kTitle); // a click closes the completion of a known company
        ::usleep(300000);

        Type(t.title);
        Keys({"Tab", "Tab"}); // the group, the number
        Type(t.number);
        Keys({"Tab", "ctrl+a"});
        Type(t.date);
        Keys({"Tab"});
        if (*t.due) {
            Keys({"ctrl+a"});
            Type(t.due);
        }
        if (t.gross) {
            Keys({"Tab", "Tab", "Tab"}); // the net amount's link, the rate's link, the gross amount
            Type(t.gross);
            Keys({"Tab"}); // "Skonto?"
        } else {
            Keys({"Tab", "Tab", "Return"}); // the rate's link opens its menu
            Keys({"Up", "Return"});         // its last entry: "Mehrere Steuersätze"
            for (int slot = 0; slot < 3; ++slot)
                if (t.net[slot] && *t.net[slot]) {
                    ClickAt(journey::kNetSlot[slot]);
                    Keys({"ctrl+a"});
                    Type(t.net[slot]);
                }
            Keys({"Tab"});
        }
        if (t.discount) {
            Keys({"Return"}); // "Skonto?" has the focus after the gross amount
            const std::string discount = Dialog("the discount dialog", dialog);
            ClickAt(journey::kDiscountBox);
            ::usleep(300000);
            Keys({"Return"});
            EXPECT_TRUE(Closed(discount, dialog));
        }
        if (!picture.empty()) Picture(picture);
        ClickAt(journey::kInvoiceOk);
        if (newCompany) {
            const std::string question = Dialog("the new company's question", dialog);
            Keys({"Return"});
            EXPECT_TRUE(Closed(question)) << t.number;
        } else if (!Closed(dialog)) {
            ADD_FAILURE() << t.number << " was not taken";
            Picture(std::string("journey-month-refused-") + t.number + ".png");
            Keys({"Return"});
        }
    }

    std::string m_home, m_main;
    Child m_program;
};
