// The banking product's "umsatz.dat" may hold anything: walking it, finding every transaction
// and writing each back unchanged must never fault, and must leave a file of whole records
// byte for byte as it was.
#include "core/registryvalues.h"
#include "intake/banking/bankingitem2.h"
#include "intake/banking/fundixpaths.h"
#include "intake/banking/umsatzbase.h"
#include "store/storeos.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Quiet(const CString&, DWORD) {}

std::string Folder() {
    static const std::string folder = [] {
        std::string dir = "/tmp/fuzz-banking-umsatz-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir + "daten/000001");
        ::setenv("ZULAUF_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
        WriteRegistryValue("HKEY_CURRENT_USER/Software/Quandor/MyFundix/MyFundix", "Path", dir.c_str());
        SetStoreFileErrorSink(Quiet);
        ResetFundixFolders(); // the folder is found once and kept
        return dir;
    }();
    return folder;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "daten/000001/umsatz.dat";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    GetUmsatzBase().Reset();
    BankingVariant = 0;
    std::vector<DWORD> ids;
    {
        CBankingItem2 t;
        while (t.Next() && ids.size() < 100000) {
            ids.push_back(t.GetId());
            (void)t.GetDatum().Format();
            (void)(t.GetName() + t.GetZweck() + t.GetZweckAlt() + t.GetZusatz() + t.GetKontoName());
        }
    }
    for (size_t i = 0; i < ids.size() && i < 64; ++i) {
        CBankingItem2 t;
        if (!t.Find(ids[i])) std::abort(); // a transaction just walked must be found
        t.SetErledigt(t.IsErledigt());
        t.SetRechnungId(t.GetRechnungId());
        t.Save();
    }
    // Whole records are written back exactly as they were read.
    if (size % 512 == 0 && Read(path) != bytes) std::abort();
    return 0;
}
