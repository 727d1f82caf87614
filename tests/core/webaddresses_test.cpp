// Web addresses per language, and the branding of texts in the maker's and a partner's edition.
#include "core/webaddresses.h"

#include "core/translationtable.h"
#include "core/unilibsettings.h"

#include <gtest/gtest.h>

namespace {

struct EditionScope {
    int saved = GetUniLibSettings().m_edition;
    explicit EditionScope(int edition) { GetUniLibSettings().m_edition = edition; }
    ~EditionScope() { GetUniLibSettings().m_edition = saved; }
};

TEST(WebAddresses, HomePageFollowsTheLanguageUpdateHostStaysGerman) {
    struct {
        int language;
        const char* url;
    } cases[] = {{0, "http://www.quandor.de"}, {1, "http://www.quandor.nl"}, {2, "http://www.quandor.com"},
                 {6, "http://www.quandor.pl"}, {7, "http://www.quandor.de"}, {99, "http://www.quandor.de"}};
    for (const auto& c : cases) EXPECT_EQ(GetHomepageUrl(c.language), c.url) << c.language;
    const int saved = GetCurrentLanguage();
    SetCurrentLanguage(3);
    EXPECT_EQ(GetHomepageUrl(), "http://www.quandor.fr");
    SetCurrentLanguage(saved);
    EXPECT_EQ(GetUpdateHostUrl(), "https://www.quandor.de");
    EXPECT_EQ(GetEditionDomain(), "www.olvan.de");
}

TEST(WebAddresses, BrandingTable) {
    struct {
        int edition;
        const char* in;
        const char* text;    // BrandText
        const char* company; // BrandCompanyName
    } cases[] = {
        // The maker's own edition keeps every byte.
        {0, "Quandor Software, www.quandor.de/x", "Quandor Software, www.quandor.de/x",
         "Quandor Software, www.quandor.de/x"},
        {0, "", "", ""},
        {1, "Besuchen Sie www.quandor.de/update", "Besuchen Sie www.olvan.de/update",
         "Besuchen Sie www.olvan.de/update"},
        {1, "QUANDOR-Produkt", "QUANDOR-Produkt", "Olvan Software-Produkt"},
        {1, "Quandor GmbH und quandor-Team", "Quandor GmbH und quandor-Team",
         "Olvan Software GmbH und Olvan Software-Team"},
        // Two addresses, one ending at a quote, one at the end of the text.
        {1, "'www.Quandor.com' oder http://quandor.nl", "'www.olvan.de' oder http://olvan.de",
         "'www.olvan.de' oder http://olvan.de"},
        // The name at the very end, or followed by another character, stays.
        {1, "Made by Quandor", "Made by Quandor", "Made by Quandor"},
        {1, "Quandor's Buch", "Quandor's Buch", "Quandor's Buch"},
        {2, "Quandor www.quandor.de", "Quandor www.olvan.de", "Olvan Software www.olvan.de"},
    };
    for (const auto& c : cases) {
        EditionScope scope(c.edition);
        EXPECT_EQ(BrandText(c.in), c.text) << c.in;
        EXPECT_EQ(BrandCompanyName(c.in), c.company) << c.in;
    }
}

} // namespace
