/*
 * Checks web and mail targets, then starts them through the installed opener or, without one, the
 * shell. A rejected target returns false and starts nothing.
 */
#include "ui/linkopen.h"

#include "platform/sys/shell.h"

#include <utility>

namespace {

LinkOpener& Opener() {
    static LinkOpener opener;
    return opener;
}

bool StartsWithNoCase(const CString& text, const char* prefix) {
    int n = int(std::char_traits<char>::length(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

bool HasSpaceOrControl(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without the cast.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool Start(const CString& target) {
    std::string arg(target);
    if (Opener()) return Opener()(arg);
    return platform::ShellOpen(arg);
}

} // namespace

CString NormalizeWebLink(const CString& target) {
    CString t = target;
    t.Trim();
    if (StartsWithNoCase(t, "www.")) t = "https://" + t;
    bool web = (StartsWithNoCase(t, "http://") && t.GetLength() > 7) ||
               (StartsWithNoCase(t, "https://") && t.GetLength() > 8);
    if (!web || HasSpaceOrControl(t)) return CString();
    return t;
}

bool IsValidMailAddress(const CString& address) {
    if (address.IsEmpty() || address[0] == '-' || HasSpaceOrControl(address)) return false;
    // In a mailto link "?" begins header fields and "," separates recipients, so neither may come
    // from the address.
    if (address.FindOneOf("?&#%,;<>\"'\\") >= 0) return false;
    int at = address.Find('@');
    // Both sides of the "@" need text and a second one is refused: "a@b" passes, "@b", "a@" and
    // "a@b@c" fail.
    if (at <= 0 || at == address.GetLength() - 1) return false;
    return address.Find('@', at + 1) < 0;
}

bool OpenWebLink(const CString& target) {
    CString url = NormalizeWebLink(target);
    return !url.IsEmpty() && Start(url);
}

bool OpenMailLink(const CString& address) {
    CString a = address;
    a.Trim();
    return IsValidMailAddress(a) && Start("mailto:" + a);
}

// Returns the previous opener so the caller can put it back; an empty one restores the shell.
LinkOpener SetLinkOpener(LinkOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}
