// The banking product's "umsatz.dat" may hold anything: walking it, finding every transaction
// and writing each back unchanged must never fault, and must leave a file of whole records
// byte for byte as it was.
#include "bankingfuzz.h"
#include "intake/banking/umsatzbase.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Folder() {
    static const std::string folder = bankingfuzz::MakeDataFolder(
        "banking-umsatz", "daten/000001", "HKEY_CURRENT_USER/Software/Quandor/MyFundix/MyFundix");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "daten/000001/umsatz.dat";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    GetUmsatzBase().Reset();
    BankingVariant = 0;
    const std::vector<DWORD> ids = bankingfuzz::WalkTransactions();
    for (size_t i = 0; i < ids.size() && i < 64; ++i) {
        CBankingItem2 t;
        if (!t.Find(ids[i])) std::abort(); // a transaction just walked must be found
        t.SetErledigt(t.IsErledigt());
        t.SetRechnungId(t.GetRechnungId());
        t.Save();
    }
    // Whole records are written back exactly as they were read.
    if (size % 512 == 0 && bankingfuzz::ReadWhole(path) != bytes) std::abort();
    return 0;
}
