// Set-up the banking fuzz targets share: a data folder of their own per process that the
// banking paths find through the registry, file errors kept quiet, the walk over every
// transaction, and a file read back whole.
#pragma once

#include "core/registryvalues.h"
#include "intake/banking/bankingitem2.h"
#include "intake/banking/fundixpaths.h"
#include "store/storeos.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bankingfuzz {

inline void Quiet(const CString&, DWORD) {}

// "/tmp/fuzz-<name>-<pid>/" with `subfolder` made below it, named as the program's data folder
// under `registryKey`; the folder is found once and kept, so call this once per process.
inline std::string MakeDataFolder(const std::string& name, const std::string& subfolder,
                                  const char* registryKey) {
    std::string dir = "/tmp/fuzz-" + name + "-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir + subfolder);
    ::setenv("ZULAUF_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
    WriteRegistryValue(registryKey, "Path", dir.c_str());
    SetStoreFileErrorSink(Quiet);
    ResetFundixFolders();
    return dir;
}

// Walks every transaction, reading all its texts; their ids (at most 100000).
inline std::vector<DWORD> WalkTransactions() {
    std::vector<DWORD> ids;
    CBankingItem2 t;
    while (t.Next() && ids.size() < 100000) {
        ids.push_back(t.GetId());
        (void)t.GetDatum().Format();
        (void)(t.GetName() + t.GetZweck() + t.GetZweckAlt() + t.GetZusatz() + t.GetKontoName());
    }
    return ids;
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace bankingfuzz
