#include "platform/sys/shell.h"

#include "platform/sys/codepage.h"

#include "platform/sys/filepath.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// "scheme:..." with a scheme of letters, digits, "+", "-" or "." (RFC 3986), at least two
// characters long so that a drive letter ("C:") is not taken for one.
bool IsAddress(const std::string& target) {
    size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(target[i]);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

std::string AbsoluteTarget(const std::string& target) {
    if (IsAddress(target)) return target;
    std::string path = ResolvePathCase(target);
    if (!path.empty() && path[0] == '/') return path;
    std::string dir = CurrentDirectory();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + path;
}

} // namespace

bool ShellOpen(const std::string& target) {
    // The desktop's opener expects UTF-8 like every other program here.
    std::string arg = cp1252::ToUtf8(AbsoluteTarget(target));
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace platform
