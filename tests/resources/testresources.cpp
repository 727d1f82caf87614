// Every test binary that links this finds the tests' own dialogs, menus and strings (tests.rc)
// after the program's, so the program itself carries none of them.
#include "platform/win/resources.h"

namespace platform::res {
// Made by the resource compiler from tests.rc.
const ResourceTable& TestResources();
} // namespace platform::res

namespace {

struct InstallTestResources {
    InstallTestResources() { platform::res::SetExtraResources(&platform::res::TestResources()); }
};
const InstallTestResources install;

} // namespace
