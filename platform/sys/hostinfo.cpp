/*
 * Asks the system for the host name and shortens it for the caller.
 */
#include "platform/sys/hostinfo.h"

#include <unistd.h>

namespace platform {

std::string ShortHostName(const std::string& host) {
    std::string name = host.substr(0, host.find('.'));
    if (name.size() > 15) name.resize(15);
    return name;
}

bool GetComputerName(std::string& name) {
    // The last zero byte is never overwritten, so the name stays terminated.
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return false;
    std::string host = ShortHostName(buffer);
    if (host.empty()) return false;
    name = host;
    return true;
}

} // namespace platform
