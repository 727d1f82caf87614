// Opening the desktop mail program's compose window with a prepared mail. Invariants:
// 1. The program is xdg-email at a fixed absolute path, or the absolute path that the
//    environment variable ZULAUF_XDG_EMAIL names; it is never looked up on PATH or in the
//    current folder.
// 2. It starts from an argument vector (no shell): the subject and the body travel only as
//    the values of --subject and --body, every attachment as the value of --attach, the
//    recipient as the last argument. Texts go over as UTF-8 with --utf8.
// 3. Nothing starts unless every attachment is an existing regular file (taken as an
//    absolute path) and the recipient, when there is one, cannot be read as an option.
// 4. The compose window may keep the program running: the call waits a short moment for an
//    early failure, then leaves the process to be reaped in the background.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct MailDraft {
    std::string recipient;                // a plain address (1252), empty for none
    std::string subject;                  // 1252
    std::string body;                     // 1252
    std::vector<std::string> attachments; // program paths
};

enum MailComposeResult {
    kMailComposeStarted = 0,
    kMailComposeNoProgram = 1, // the mail helper is missing or could not be started
    kMailComposeRefused = 2,   // an attachment or the recipient was refused; nothing started
    kMailComposeFailed = 3,    // the helper reported a failure
};

MailComposeResult ComposeMail(const MailDraft& draft);
// The helper's absolute path (invariant 1).
std::string MailComposeProgram();
// The helper's arguments after the program name, as ComposeMail passes them; false when the
// draft is refused (invariant 3).
bool MailComposeArguments(const MailDraft& draft, std::vector<std::string>& args);

} // namespace platform
