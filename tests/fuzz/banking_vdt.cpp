// The banking product's ".vdt" may hold anything: reading its account list,
// walking the transactions, finding each by id and writing some back must never fault or hang,
// and reading alone must leave the file as it was.
#include "bankingfuzz.h"
#include "intake/banking/bankingbase.h"
#include "intake/banking/bankingkonto.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Folder() {
    static const std::string folder = [] {
        std::string dir = bankingfuzz::MakeDataFolder(
            "banking-vdt", "daten", "HKEY_CURRENT_USER/Software/Quandor/MyFundix3/MyFundix3");
        GetBankingBase3().SetLockRetry(1, 10);
        return dir;
    }();
    return folder;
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
    const std::vector<DWORD> ids = bankingfuzz::WalkTransactions();
    if (bankingfuzz::ReadWhole(path) != bytes) std::abort(); // reading writes nothing
    for (size_t i = 0; i < ids.size() && i < 16; ++i) {
        CBankingItem2 t;
        if (!t.Find(ids[i])) continue;
        t.SetErledigt(true);
        t.SetRechnungId(7);
        t.Save();
    }
    return 0;
}
