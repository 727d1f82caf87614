// Opening the addresses that markup texts show as links. Invariants:
// 1. A web target is trimmed; "www." gets "https://" in front; only http and https addresses
//    without white space or control characters are opened, each as one argument of the
//    desktop opener (platform::ShellOpen, never a shell).
// 2. A mail address is accepted only as a plain address: exactly one "@", something on both
//    sides of it, and no white space, control character, "?", "&", "#", "%", ",", ";", "<",
//    ">", quote, backslash or leading "-" (nothing that a mail program could read as a second
//    address, a header, a display name or an option); it goes to the mail program as the one
//    argument "mailto:<address>".
// 3. Tests replace the opener through SetLinkOpener and record what would have been started.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <string>

using LinkOpener = std::function<bool(const std::string& target)>;

// The opened address ("https://..."), empty when the target was refused.
CString NormalizeWebLink(const CString& target);
bool IsValidMailAddress(const CString& address);

bool OpenWebLink(const CString& target);
bool OpenMailLink(const CString& address);

// Replaces the opener (null restores the desktop opener); returns the previous one.
LinkOpener SetLinkOpener(LinkOpener opener);
