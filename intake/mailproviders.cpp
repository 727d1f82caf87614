/*
 * Builds the address of the provider list, downloads and parses it, and copies one element's
 * server settings into the caller's variables. The steps share no state, so the caller holds the
 * list between fetching and applying.
 */
#include "intake/mailproviders.h"

#include "core/myhttp.h"
#include "core/unistammdaten.h"
#include "core/webaddresses.h"

#include <cstdlib>

namespace {
// atoi turns the text "993" into 993 and a text without leading digits into 0, so "true" leaves
// ssl and tls off.
int IntOf(const XJsonValue& value) {
    if (value.GetType() == JSON_STRING) return std::atoi(value.GetText());
    return value.GetInt();
}
} // namespace

CString GetMailProviderListUrl() {
    CString host = CUniStammdaten().GetGlobal("MailProviderHost", "");
    host.Trim();
    if (host.IsEmpty()) host = GetUpdateHostUrl();
    while (!host.IsEmpty() && host[host.GetLength() - 1] == '/') host = host.Left(host.GetLength() - 1);
    return host + "/provider.php";
}

bool FetchMailProviders(XJsonValue& list) {
    list.Clear();
    MyHttp http;
    if (!http.Open(TRUE)) return false;
    if (!http.Request(GetMailProviderListUrl(), "", "GET", "text/html charset=utf-8", nullptr)) return false;
    XJsonValue answer;
    if (!answer.ParseUtf8(http.GetResponseText()) || answer.GetType() != JSON_ARRAY) return false;
    // Moved only after both checks, so a failed parse leaves the list as cleared above.
    list = std::move(answer);
    return true;
}

void ApplyMailProvider(const XJsonValue& element, CString& url, int& port, int& ssl, int& tls) {
    const XJsonValue& imap = element.Get("imap");
    url = imap.Get("url").ToString();
    port = IntOf(imap.Get("port"));
    ssl = IntOf(imap.Get("ssl")) == 1 ? 1 : 0;
    tls = IntOf(imap.Get("tls")) == 1 ? 1 : 0;
}
