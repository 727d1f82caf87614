// The resource compiler's parser on arbitrary scripts: it either fails with a message or yields
// tables that the writer turns into C++, never crashing or hanging.
#include "tools/rc/rcscript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    rc::Defines defines;
    rc::Error error;
    rc::Script script;
    // A header of its own first, then the script; picture files are looked up in a folder that
    // does not exist, so every BITMAP statement fails cleanly.
    size_t split = text.find("\n----\n");
    std::string header = split == std::string::npos ? "" : text.substr(0, split);
    std::string body = split == std::string::npos ? text : text.substr(split + 6);
    if (rc::ParseHeader(header, "fuzz.h", defines, error) &&
        rc::ParseScript(body, "fuzz.rc", "/nonexistent-fuzz-dir", defines, script, error))
        (void)rc::WriteCpp(script, "fuzz.rc");
    return 0;
}
