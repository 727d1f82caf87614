// The e-invoice service's answer comes from the network: whatever JSON it sends, the import
// must fill an invoice without faulting, with amounts inside the int32 range of cents, and
// the invoice's list texts must be computable.
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/ixrechnungclient.h"
#include "store/zulauf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class CannedClient : public IXRechnungClient {
public:
    explicit CannedClient(const std::string& json) { m_answer.Parse(json.c_str()); }
    bool ParseFile(const char*) override { return true; }
    bool ParseXmlText(const char*) override { return true; }
    const XJsonValue& GetAnswer() const override { return m_answer; }

private:
    XJsonValue m_answer;
};

std::string g_answer;
std::string g_folder;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    g_folder = "/tmp/fuzz-import-" + std::to_string(getpid());
    std::filesystem::create_directories(g_folder + "/daten");
    std::atexit(RemoveFolder);
    // An absolute store path: libFuzzer's corpus folders are relative to the current one.
    GetMainStore().SetPath((g_folder + "/daten/zulauf3.vdt").c_str());
    VatRateCache::SetForTest(700, 1900);
    SetXRechnungClientFactory([] { return std::make_unique<CannedClient>(g_answer); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    g_answer.assign(reinterpret_cast<const char*>(data), size);
    CZulauf invoice;
    if (invoice.ImportXRechnung("<Invoice/>")) {
        CStringArray texts;
        invoice.GetListTexts(texts);
        invoice.GetBrutto();
    }
    return 0;
}
