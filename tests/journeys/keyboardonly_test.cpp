// The first invoice of the month entered without the mouse on a fresh data folder: Ctrl+N opens
// the invoice dialog, Tab walks its fields in their order, Enter on "Skonto?" opens the
// discount dialog (Space ticks its box), Enter confirms the dialog and the new company, and
// Escape leaves a second invoice unstored. The invoice dialog and the discount dialog have no
// mnemonic letters in their captions, so the keys are Tab, Space, Enter and Escape.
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
    Keys({"Return"}); // OK: the new company's dialog
    const std::string company = Dialog("the new company's dialog", dialog);
    Picture("journey-keys-company.png");
    Keys({"Return"});
    ASSERT_TRUE(Closed(company));
    ::usleep(500000);
    Picture("journey-keys-stored.png");

    // A second invoice begun and left with Escape.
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
    ASSERT_EQ(book.invoices.size(), 1u);
    ASSERT_EQ(book.companies.size(), 1u);
    EXPECT_EQ(book.companies.begin()->second, "Druckerei Sommer KG");
    ASSERT_TRUE(book.invoices.count("DS-1001"));
    const journey::StoredInvoice& z = book.invoices.at("DS-1001");
    EXPECT_EQ(z.company, "Druckerei Sommer KG");
    EXPECT_EQ(z.title, "Flyer");
    EXPECT_EQ(z.gross, 23800);
    EXPECT_EQ(z.discount, 300);
    EXPECT_EQ(z.date.GetDay(), 1);
    EXPECT_EQ(z.date.GetMonth(), 12);
    EXPECT_EQ(z.due.GetDay(), 15);
}

} // namespace
