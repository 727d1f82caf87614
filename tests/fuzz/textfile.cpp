// The text-file reader on arbitrary bytes: any byte-order mark or none, any line lengths.
// No crash, no hang, every line that comes back fits the piece limits, and reading the lines
// in one go gives the same lines as reading them one by one (no line there is cut in pieces).
#include "core/unistdiofile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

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
        std::vector<CString> oneByOne;
        while (file.ReadString(line)) {
            if (line.GetLength() > 511999 * 3) std::abort();
            oneByOne.push_back(line);
            if (oneByOne.size() > size + 1) std::abort(); // every line consumes input
        }
        CUniStdioFile whole;
        if (!whole.Open(path.c_str(), flags)) std::abort();
        std::vector<CString> inOneGo;
        whole.ReadLines(inOneGo);
        if (size < 500000 && inOneGo != oneByOne) std::abort(); // short inputs have no pieces
    }
    return 0;
}
