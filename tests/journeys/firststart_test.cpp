// The first start of a new user on a German desktop: no language chosen yet, so the locale's
// German is taken and kept; the options page's basic settings (the currency sign "€", VAT
// rates of 16 % and 5 %) and a start password are set; the program started again asks for the
// password before its main window, and a new invoice offers the new normal rate.
#include "journey.h"

#include <fstream>
#include <sstream>

namespace {

constexpr journey::Point kSideOptions{83, 562};    // "Einstellungen"
constexpr journey::Point kSideOpen{60, 184};       // "Offen"
constexpr journey::Point kBasicSettings{412, 262}; // "Grundeinstellungen aufrufen..."
constexpr journey::Point kPasswordTile{1210, 532}; // "Kennwort festlegen..."

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FirstStart : public Journey {};

TEST_F(FirstStart, LanguageFromTheLocaleSettingsAndAStartPassword) {
    const std::string home = m_dir / "home";
    const std::vector<std::string> german = {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8", "LANGUAGE=de"};
    Open(home, german);
    Picture("journey-first-start.png");

    ClickAt(kSideOptions);
    ::usleep(1000000);
    ClickAt(kBasicSettings);
    std::string dialog = Dialog("the basic settings");
    Type("\xE2\x82\xAC"); // the currency's text is selected: "€"
    Keys({"Tab", "Tab"}); // the decimal sign, the normal rate
    Type("16");
    Keys({"Tab"});
    Type("5");
    Picture("journey-first-settings.png");
    Keys({"Return"});
    ASSERT_TRUE(Closed(dialog));

    ClickAt(kPasswordTile);
    dialog = Dialog("the password dialog");
    Type("Geheim-42");
    Keys({"Tab"});
    Type("Geheim-42");
    Picture("journey-first-password.png");
    Keys({"Return"});
    ASSERT_TRUE(Closed(dialog));
    Close();

    const std::string settings = FileText(home + "/daten/data.ini");
    EXPECT_NE(settings.find("Waehrung=\x80"), std::string::npos) << "the euro sign in the code page:\n"
                                                                 << settings;
    EXPECT_NE(settings.find("Mwst2=1600"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Mwst1=500"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Eingabe=pbkdf2$"), std::string::npos) << "the password is kept only as a hash";
    EXPECT_EQ(settings.find("Geheim-42"), std::string::npos);
    EXPECT_NE(FileText(m_dir / "registry.ini").find("Language=0"), std::string::npos) << "German is kept";

    // Started again: the password first, a wrong one refused, then the right one.
    m_program = StartProgram(home, german);
    ASSERT_GT(m_program.pid, 0);
    std::string prompt = WaitForActiveOtherThan("", 60000);
    ASSERT_FALSE(prompt.empty()) << "no password prompt";
    ::usleep(800000);
    EXPECT_EQ(m_program.output.find("painted"), std::string::npos)
        << "the main window came before the password";
    Picture("journey-first-prompt.png");
    Type("geheim");
    Keys({"Return"});
    ::usleep(1000000);
    Picture("journey-first-prompt-wrong.png");
    EXPECT_EQ(m_program.output.find("painted"), std::string::npos);
    const std::string wrong = ActiveWindow();
    Keys({"Return"}); // the message closes, the prompt asks again
    ASSERT_FALSE(WaitForActiveOtherThan(wrong).empty());
    Keys({"ctrl+a"});
    Type("Geheim-42");
    Keys({"Return"});
    ASSERT_TRUE(m_program.WaitFor("painted\n", 60000)) << m_program.output;
    ::usleep(800000);
    m_main = WaitForActiveOtherThan(""); // the window manager may activate it late
    Picture("journey-first-after-password.png");
    ClickAt(kSideOpen);
    ::usleep(1000000);
    dialog = NewInvoiceDialog();
    ::usleep(500000);
    Picture("journey-first-invoice-rate.png");
    Keys({"Escape"});
    Closed(dialog);
    Close();
}

} // namespace
