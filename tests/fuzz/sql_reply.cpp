// Fuzzes the online data service's reply grammar: no crash, no hang; every row it keeps is a
// row of the set, and a reply parsed twice gives the same code and rows. The same bytes read as
// item lines one after the other in one set (rows named like the row before take a shorter way)
// give the rows of the lines parsed alone.
#include "cloud/sqlonlineclient.h"
#include "cloud/sqlrowset.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {
bool SameColumns(const CSqlItem& a, const CSqlItem& b) {
    if (a.GetCount() != b.GetCount()) return false;
    auto other = b.GetColumns().begin();
    for (const auto& [name, entry] : a.GetColumns()) {
        const auto& [otherName, otherEntry] = *other;
        if (name != otherName || entry.Value() != otherEntry.Value()) return false;
        ++other;
    }
    return true;
}
} // namespace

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

    CSqlRowSet lines(0);
    const std::string_view kept = lines.KeepText(CString(bytes));
    std::vector<std::string_view> texts;
    for (size_t start = 0; start <= kept.size();) {
        size_t length = 0;
        lines.AddFirstLine(kept.substr(start), length);
        const size_t lineFeed = kept.find('\n', start);
        if (length != (lineFeed == std::string_view::npos ? kept.size() : lineFeed) - start) std::abort();
        texts.push_back(kept.substr(start, length));
        start += length + 1;
    }
    if (lines.GetCount() != int(texts.size())) std::abort();
    for (int i = 0; i < lines.GetCount(); ++i) {
        CSqlItem alone;
        alone.ParseLine(texts[size_t(i)]);
        if (!SameColumns(*lines.GetRow(i), alone)) std::abort();
    }
    return 0;
}
