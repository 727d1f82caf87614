// The text-file reader on arbitrary bytes: any byte-order mark or none, any line lengths.
// No crash, no hang, and every line that comes back fits the piece limits.
#include "core/unistdiofile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
std::string ScratchFile() {
    char pattern[] = "/tmp/fuzz-textfile-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchFile();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    for (UINT flags : {UINT(CFile::modeRead), UINT(CFile::modeRead | CFile::typeBinary)}) {
        CUniStdioFile file;
        if (!file.Open(path.c_str(), flags)) std::abort();
        CString line;
        size_t lines = 0;
        while (file.ReadString(line)) {
            if (line.GetLength() > 511999 * 3) std::abort();
            if (++lines > size + 1) std::abort(); // every line consumes input
        }
    }
    return 0;
}
