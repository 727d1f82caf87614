// The web addresses of the maker and of the edition firm, and the branding of texts for
// editions that a partner firm sells under its own name. Invariants:
// 1. The edition is UniLibSettings::m_edition (0 the maker's own edition, 1 a branded
//    edition, 2 and above a partner edition). In edition 0 every branding function returns
//    its input byte for byte.
// 2. Branding replaces the maker's domain by the edition firm's domain and the maker's name
//    (followed by a blank or a hyphen) by the edition firm's name; searches ignore case, the
//    rest of the text is kept as it was passed in.
// 3. Branding ends on every input: the replacements never hold what is searched for.
#pragma once

#include "platform/mfc/cstring.h"

// The host names are this program's configuration, kept in one place.
struct WebHostNames {
    static constexpr const char* kMakerLabel = "quandor";     // the maker's domain label
    static constexpr const char* kMakerHost = "www.quandor";  // + "." + top-level domain
    static constexpr const char* kEditionDomain = "olvan.de"; // the edition firm's domain
    static constexpr const char* kEditionHostLabel = "www.";  // in front of it for its host
    static constexpr const char* kEditionName = "Olvan Software";
};

// The maker's home page on the top-level domain of a language (-1: the current language).
CString GetHomepageUrl(int language = -1);
// The edition firm's web host name, without scheme.
CString GetEditionDomain();
// The maker's address for the update server and the installer download.
CString GetUpdateHostUrl();
// The text with the maker's domain replaced by the edition firm's (edition 0: unchanged).
CString BrandText(const CString& text);
// The text with the maker's name and domain replaced (edition 0: unchanged).
CString BrandCompanyName(const CString& text);
// BrandCompanyName of the translated string-table text.
CString LoadBrandedString(UINT id);
