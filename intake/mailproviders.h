// The list of common mail providers' server settings, fetched from the maker's web host.
// Invariants:
// 1. The list is requested with GET over HTTPS from "<host>/provider.php"; the host is the
//    setting "MailProviderHost" (section "GLOBAL"), the maker's web host when it is empty.
//    Certificates are checked; nothing is sent but the request line and headers.
// 2. Only a JSON array counts as a list; anything else leaves the list empty.
// 3. "port", "ssl" and "tls" may be integers or texts holding them; ssl and tls are on only
//    for the value 1.
#pragma once

#include "core/xjsonvalue.h"

// The address of the provider list (invariant 1).
CString GetMailProviderListUrl();
// Fetches the list into `list`; false (and `list` empty) on any failure.
bool FetchMailProviders(XJsonValue& list);
// The server settings of one list element.
void ApplyMailProvider(const XJsonValue& element, CString& url, int& port, int& ssl, int& tls);
