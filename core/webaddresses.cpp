#include "core/webaddresses.h"

#include "core/translationtable.h"
#include "core/unilibsettings.h"

#include <cstring>

namespace {

bool OwnEdition() {
    return GetUniLibSettings().m_edition == 0;
}

CString Lowered(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    return lower;
}

// The end of a domain that starts at `from`: the first blank, "/" or "'" after it, or the end.
int DomainEnd(const CString& text, int from) {
    for (int i = from; i < text.GetLength(); ++i)
        if (text[i] == ' ' || text[i] == '/' || text[i] == '\'') return i;
    return text.GetLength();
}

} // namespace

CString GetHomepageUrl(int language) {
    return CString("http://") + WebHostNames::kMakerHost + "." + GetLanguageCode(language);
}

CString GetEditionDomain() {
    return CString(WebHostNames::kEditionHostLabel) + WebHostNames::kEditionDomain;
}

// The update server hands out installers that the program starts, so it is reached over TLS.
CString GetUpdateHostUrl() {
    return CString("https://") + WebHostNames::kMakerHost + ".de";
}

CString BrandText(const CString& text) {
    if (OwnEdition()) return text;
    const CString needle = CString(WebHostNames::kMakerLabel) + ".";
    CString result = text;
    int from = 0;
    for (;;) {
        int pos = Lowered(result).Find(needle, from);
        if (pos < 0) return result;
        int end = DomainEnd(result, pos + needle.GetLength());
        result = result.Left(pos) + WebHostNames::kEditionDomain + result.Mid(end);
        from = pos + int(std::strlen(WebHostNames::kEditionDomain));
    }
}

CString BrandCompanyName(const CString& text) {
    if (OwnEdition()) return text;
    const CString label = WebHostNames::kMakerLabel;
    CString result = text;
    // The edition name never holds the maker's name, so each round replaces one occurrence.
    for (;;) {
        const CString lower = Lowered(result);
        int pos = lower.Find(label + " ");
        if (pos < 0) pos = lower.Find(label + "-");
        if (pos < 0) return BrandText(result);
        result = result.Left(pos) + WebHostNames::kEditionName + result.Mid(pos + label.GetLength());
    }
}

CString LoadBrandedString(UINT id) {
    CString text;
    LoadText(text, id);
    return BrandCompanyName(text);
}
