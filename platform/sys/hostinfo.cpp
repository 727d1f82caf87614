#include "platform/sys/hostinfo.h"

#include <unistd.h>

namespace platform {

bool GetComputerName(std::string& name) {
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return false;
    std::string host = buffer;
    host = host.substr(0, host.find('.'));
    if (host.size() > 15) host.resize(15);
    if (host.empty()) return false;
    name = host;
    return true;
}

} // namespace platform
