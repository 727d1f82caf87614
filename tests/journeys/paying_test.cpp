// Paying the month's invoices: two part payments of one invoice from the list's "Bezahlen", a
// payment with discount, one invoice paid whole, a part payment reversed in the invoice's
// payments dialog ("Storno"); the open list shrinks, the payment journal shows the payments and
// the company's account its balance. The book is written with the store classes beforehand.
#include "journey.h"

namespace {

// Where the open list's rows and the payment commands stand on the 1920 x 1080 screen.
constexpr int kRowX = 700, kFirstRowY = 192, kRowHeight = 28;
constexpr journey::Point kPay{285, 34};           // "Bezahlen" in the command bar
constexpr journey::Point kMenuPayments{90, 111};  // "Zahlungen anzeigen", from the click
constexpr journey::Point kStorno{981, 716};       // "Storno" in the payments dialog
constexpr journey::Point kFirstPayment{739, 439}; // the payments dialog's first row
constexpr journey::Point kSideOpen{60, 184};      // the side bar's "Offen"
constexpr journey::Point kSideCompanies{75, 296}; // "Firmenliste"
constexpr journey::Point kSidePayments{75, 443};  // "Zahlungen"
constexpr int kCompanyRowY = 293;                 // the company list's second row

const std::vector<std::string> kCompanies = {"Elektro Wagner OHG", "B\xFCrobedarf Klein GmbH",
                                             "Spedition Hansen"};
const std::vector<journey::SeededInvoice> kInvoices = {
    {"EW-77", 0, "Leuchten", 9, 35500},
    {"BK-501", 1, "Papier und Toner", 8, 11900, 200, 10},
    {"SH-2026-12", 2, "Fracht", 6, 59500},
    {"EW-79", 0, "Reparatur", 1, 119000},
};

int RowY(int row) {
    return kFirstRowY + row * kRowHeight;
}

class Paying : public Journey {
protected:
    // "Bezahlen" for the list's row `row`; `amount` replaces the offered one unless empty.
    void Pay(int row, const char* amount, const std::string& picture = std::string()) {
        Click(kRowX, RowY(row));
        ::usleep(300000);
        ClickAt(kPay);
        const std::string dialog = Dialog("the payment dialog");
        if (*amount) {
            Keys({"Tab", "Tab", "Tab", "ctrl+a"}); // the payment method, the note, the amount
            Type(amount);
        }
        if (!picture.empty()) Picture(picture);
        Keys({"Return"});
        EXPECT_TRUE(Closed(dialog)) << "row " << row;
        ::usleep(500000);
    }
};

TEST_F(Paying, PartPaymentsDiscountReversalJournalAndAccount) {
    const std::string home = m_dir / "home";
    ASSERT_TRUE(journey::WriteBook(home, kCompanies, kInvoices));
    Open(home);
    Picture("journey-pay-open-before.png");

    // Rows by date: EW-77, BK-501, SH-2026-12, EW-79.
    Pay(3, "500,00", "journey-pay-part.png");
    Pay(3, "300,00");
    Pay(1, "", "journey-pay-discount.png"); // the offered amount: less the discount
    Pay(2, "");                             // SH-2026-12 whole
    Picture("journey-pay-open-after.png");  // paid rows stay until the list is read again

    // EW-79: its payments, the second reversed.
    Click(kRowX, RowY(3), 1);
    ::usleep(300000);
    Tool({kXdotool, "click", "3"});
    ::usleep(600000);
    Click(kRowX + kMenuPayments.x, RowY(3) + kMenuPayments.y);
    const std::string payments = Dialog("the payments dialog");
    Click(kFirstPayment.x, kFirstPayment.y);
    Keys({"Down"});
    Picture("journey-pay-payments.png");
    ClickAt(kStorno);
    const std::string storno = Dialog("the reversal", payments);
    Picture("journey-pay-storno.png");
    Keys({"Return"});
    ASSERT_TRUE(Closed(storno, payments));
    ::usleep(500000);
    Picture("journey-pay-payments-after.png");
    Keys({"Escape"});
    ASSERT_TRUE(Closed(payments));

    ClickAt(kSidePayments);
    ::usleep(1500000);
    Picture("journey-pay-journal.png");
    ClickAt(kSideCompanies);
    ::usleep(1200000);
    Click(kRowX, kCompanyRowY, 2); // "Elektro Wagner OHG": its account
    ::usleep(1500000);
    Picture("journey-pay-account.png");
    ClickAt(kSideOpen);
    ::usleep(1000000);
    Picture("journey-pay-open-shrunk.png");
    Close();

    const journey::StoredBook book = journey::ReadBook(home);
    ASSERT_EQ(book.invoices.size(), 4u);
    EXPECT_TRUE(book.invoices.at("EW-77").payments.empty());
    EXPECT_EQ(book.invoices.at("EW-79").payments, (std::vector<int>{50000, 30000, -30000}));
    EXPECT_EQ(book.invoices.at("SH-2026-12").payments, std::vector<int>{59500});
    EXPECT_EQ(book.invoices.at("BK-501").payments, std::vector<int>{11662}) << "119,00 less 2 %";
}

} // namespace
