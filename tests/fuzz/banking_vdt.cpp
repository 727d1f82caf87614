// The banking product's ".vdt" may hold anything: reading its account list,
// walking the transactions, finding each by id and writing some back must never fault or hang,
// and reading alone must leave the file as it was.
#include "core/registryvalues.h"
#include "intake/banking/bankingbase.h"
#include "intake/banking/bankingitem2.h"
#include "intake/banking/bankingkonto.h"
#include "intake/banking/fundixpaths.h"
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
        std::string dir = "/tmp/fuzz-banking-vdt-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir + "daten");
        ::setenv("ZULAUF_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
        WriteRegistryValue("HKEY_CURRENT_USER/Software/Quandor/MyFundix3/MyFundix3", "Path", dir.c_str());
        SetStoreFileErrorSink(Quiet);
        ResetFundixFolders(); // the folder is found once and kept
        GetBankingBase3().SetLockRetry(1, 10);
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
    const std::string path = Folder() + "daten/fundix3.vdt";
    std::remove((path + "-log.txt").c_str());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    GetBankingBase3().ReleaseFile();
    BankingVariant = 2;
    {
        CBankingKonto3 konto; // what the detection reads of the accounts
        while (konto.GetNext()) (void)konto.GetName();
    }
    std::vector<DWORD> ids;
    {
        CBankingItem2 t;
        while (t.Next() && ids.size() < 100000) {
            ids.push_back(t.GetId());
            (void)t.GetDatum().Format();
            (void)(t.GetName() + t.GetZweck() + t.GetZweckAlt() + t.GetZusatz() + t.GetKontoName());
        }
    }
    if (Read(path) != bytes) std::abort(); // reading writes nothing
    for (size_t i = 0; i < ids.size() && i < 16; ++i) {
        CBankingItem2 t;
        if (!t.Find(ids[i])) continue;
        t.SetErledigt(true);
        t.SetRechnungId(7);
        t.Save();
    }
    return 0;
}
