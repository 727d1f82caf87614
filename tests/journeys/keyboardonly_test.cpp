// The first invoices of the month entered without the mouse on a fresh data folder: Ctrl+N
// opens the invoice dialog, Tab walks its fields in their order, Enter on "Skonto?" opens the
// discount dialog (Space ticks its box) and the keys come back to that link, Enter confirms the
// dialog and the new company; a second invoice goes from the rate menu's "Mehrere Steuersätze"
// on into the net fields, and Escape leaves a third invoice unstored. The invoice dialog and the
// discount dialog have no mnemonic letters in their captions, so the keys are Tab, Space, Enter
// and Escape.
#include "journey.h"

namespace {

class KeyboardOnly : public Journey {};

TEST_F(KeyboardOnly, TheFirstInvoiceWithoutTheMouse) {
    const std::string home = m_dir / "home";
    Open(home);

    Keys({"ctrl+n"});
    std::string dialog = Dialog("Ctrl+N's invoice dialog");
    ASSERT_FALSE(dialog.empty());
    Type("Druckerei Sommer KG"); // the company has the keys when the dialog opens
    Keys({"Tab", "Tab"});        // "Wählen...", the title
    Type("Flyer");
    Keys({"Tab", "Tab"}); // the group, the number
    Type("DS-1001");
    Keys({"Tab"}); // the date: its text is selected
    Type("01.12.2026");
    Keys({"Tab"});
    Type("15.12.2026");
    Keys({"Tab", "Tab", "Tab"}); // the net amount's link, the rate's link, the gross amount
    Type("238,00");
    Keys({"Tab"}); // "Skonto?"
    Picture("journey-keys-invoice.png");
    Keys({"Return"});
    const std::string discount = Dialog("the discount dialog", dialog);
    Keys({"space", "Tab"}); // the box ticked, then its rate
    Type("3");
    Picture("journey-keys-discount.png");
    Keys({"Return"});
    ASSERT_TRUE(Closed(discount, dialog));
    Picture("journey-keys-invoice-discount.png");
    // The keys are back on the discount's link: Space opens the discount dialog again.
    Keys({"space"});
    const std::string again = Dialog("the discount dialog again", dialog, 5000);
    ASSERT_FALSE(again.empty());
    Keys({"Escape"});
    ASSERT_TRUE(Closed(again, dialog));
    Keys({"shift+Tab", "Return"}); // the gross amount; Enter there is OK: the new company's dialog
    const std::string company = Dialog("the new company's dialog", dialog);
    Picture("journey-keys-company.png");
    Keys({"Return"});
    ASSERT_TRUE(Closed(company));
    ::usleep(500000);
    Picture("journey-keys-stored.png");

    // A second invoice at several rates: after the rate menu's "Mehrere Steuersätze" the keys
    // go on in the net fields, the first one first.
    Keys({"ctrl+n"});
    dialog = Dialog("the invoice dialog at several rates");
    ASSERT_FALSE(dialog.empty());
    Type("Papierhaus Nord");
    Keys({"Tab", "Tab"});
    Type("Plakate");
    Keys({"Tab", "Tab"});
    Type("DS-1002");
    Keys({"Tab"});
    Type("02.12.2026");
    Keys({"Tab", "Tab", "Tab", "Return"}); // the due date, the net amount's link, the rate's link
    Keys({"Up", "Return"});                // "Mehrere Steuersätze"
    Type("10,00");
    Keys({"Tab"});
    Type("100,00");
    Keys({"Tab"});
    Type("200,00");
    Keys({"Tab", "Return"}); // "Skonto?"
    const std::string discount2 = Dialog("the discount dialog at several rates", dialog);
    Keys({"space", "Return"});
    ASSERT_TRUE(Closed(discount2, dialog));
    Picture("journey-keys-multirate-discount.png");
    Keys({"shift+Tab", "Return"}); // the last net field; Enter is OK: the new company's dialog
    const std::string company2 = Dialog("the second new company's dialog", dialog);
    Keys({"Return"});
    ASSERT_TRUE(Closed(company2));

    // A third invoice begun and left with Escape.
    Keys({"ctrl+n"});
    dialog = Dialog("the second invoice dialog");
    Type("Spedition Hansen");
    Keys({"Tab", "Tab", "Tab", "Tab"});
    Type("SH-1");
    Keys({"Escape"});
    const bool closed = Closed(dialog, std::string(), 3000);
    if (!closed) { // a question whether to leave the typed invoice: its default leaves it
        Picture("journey-keys-escape-question.png");
        Keys({"Return"});
    }
    ASSERT_TRUE(Closed(dialog));
    Close();

    const journey::StoredBook book = journey::ReadBook(home);
    ASSERT_EQ(book.invoices.size(), 2u);
    ASSERT_EQ(book.companies.size(), 2u);
    ASSERT_TRUE(book.invoices.count("DS-1001"));
    const journey::StoredInvoice& z = book.invoices.at("DS-1001");
    EXPECT_EQ(z.company, "Druckerei Sommer KG");
    EXPECT_EQ(z.title, "Flyer");
    EXPECT_EQ(z.gross, 23800);
    EXPECT_EQ(z.discount, 300);
    EXPECT_EQ(z.date.GetDay(), 1);
    EXPECT_EQ(z.date.GetMonth(), 12);
    EXPECT_EQ(z.due.GetDay(), 15);
    ASSERT_TRUE(book.invoices.count("DS-1002"));
    const journey::StoredInvoice& several = book.invoices.at("DS-1002");
    EXPECT_EQ(several.gross, 1000 + 10700 + 23800); // nets 10,00 at 0 %, 100,00 at 7 %, 200,00 at 19 %
    EXPECT_EQ(several.discount, 200);
    EXPECT_EQ(several.company, "Papierhaus Nord");
}

} // namespace
