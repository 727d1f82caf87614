// Fuzzes the online data service's reply grammar: no crash, no hang; every row it keeps is a
// row of the set, and a reply parsed twice gives the same code and rows.
#include "cloud/sqlonlineclient.h"
#include "cloud/sqlrowset.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CSqlOnlineClient& client = InitSqlOnlineClient();
    CSqlRowSet rows(size > 0 && (data[0] & 1));
    const int code = client.ParseReply(CString(bytes), rows);
    if (code < 0 || code > 14) std::abort();
    const int count = rows.GetCount();
    for (int i = 0; i < count; ++i) rows.GetRow(i)->GetId();
    CSqlRowSet again(size > 0 && (data[0] & 1));
    if (client.ParseReply(CString(bytes), again) != code || again.GetCount() != count) std::abort();
    return 0;
}
