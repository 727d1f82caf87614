/*
 * Hands a mail draft to an external helper program and reports how its start went. ComposeMail has
 * the arguments built and checked first, so a refused draft starts no process. It then waits
 * briefly and maps the helper's state and exit code to a result.
 */
#include "platform/mapi/mailcompose.h"

#include "platform/sys/codepage.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"
#include "platform/sys/process.h"

#include <cstdlib>

namespace platform {
namespace {

constexpr const char* kDefaultProgram = "/usr/bin/xdg-email";
// Long enough for the helper to fail on a missing mail program, short enough not to keep the
// user waiting while a compose window opens.
constexpr int kEarlyFailureMs = 1500;

// With the current folder /home/u, "a.pdf" becomes "/home/u/a.pdf"; the slash is added only when
// the folder does not already end in one.
std::string AbsolutePath(const std::string& path) {
    std::string resolved = ResolvePathCase(path);
    if (!resolved.empty() && resolved[0] == '/') return resolved;
    std::string dir = CurrentDirectory();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + resolved;
}

} // namespace

std::string MailComposeProgram() {
    const char* configured = std::getenv("ZULAUF_XDG_EMAIL");
    if (configured && configured[0] == '/') return configured;
    return kDefaultProgram;
}

// Replaces whatever args held. After false it may be partly filled and must not be used.
bool MailComposeArguments(const MailDraft& draft, std::vector<std::string>& args) {
    args = {"--utf8"};
    if (!draft.subject.empty()) args.insert(args.end(), {"--subject", cp1252::ToUtf8(draft.subject)});
    if (!draft.body.empty()) args.insert(args.end(), {"--body", cp1252::ToUtf8(draft.body)});
    for (const std::string& file : draft.attachments) {
        if (!IsRegularFile(file)) return false;
        args.insert(args.end(), {"--attach", ToFsPath(AbsolutePath(file))});
    }
    if (!draft.recipient.empty()) {
        // A leading '-' would make the helper take the recipient for an option, as it is passed
        // without an option name before it.
        if (draft.recipient[0] == '-') return false;
        args.push_back(cp1252::ToUtf8(draft.recipient));
    }
    return true;
}

MailComposeResult ComposeMail(const MailDraft& draft) {
    std::vector<std::string> argv{MailComposeProgram()};
    std::vector<std::string> args;
    if (!MailComposeArguments(draft, args)) return kMailComposeRefused;
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessId id = StartProcess(argv, std::string());
    if (!id) return kMailComposeNoProgram;
    int exitCode = 0;
    int state = WaitForProcess(id, kEarlyFailureMs, &exitCode);
    // Still running after 1500 ms counts as success; the id is released because nobody will wait
    // for it again.
    if (state == 0) {
        ReleaseProcess(id);
        return kMailComposeStarted;
    }
    if (state < 0) return kMailComposeFailed;
    // xdg-email: 0 done, 3 no mail program found; posix_spawn's child exits 127 when the
    // program could not be executed.
    if (exitCode == 0) return kMailComposeStarted;
    return exitCode == 3 || exitCode == 127 ? kMailComposeNoProgram : kMailComposeFailed;
}

} // namespace platform
