// The real e-invoices of the shared test data (ZULAUF_TESTDATA) and what the e-invoice
// service's loopback peer answers for the sample invoice 471102: two rates and its seller.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace einvoice {

// The path of a sample below "einvoice/", empty when the test data is not there.
inline std::string Sample(const std::string& name) {
    const char* data = std::getenv("ZULAUF_TESTDATA");
    const std::filesystem::path path =
        data ? std::filesystem::path(data) / "einvoice" / name : std::filesystem::path();
    return data && std::filesystem::exists(path) ? path.string() : std::string();
}

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline const char kAnswer[] =
    R"({"xrechnung":{"id":"471102","date":20180305,"due":20180404,)"
    R"("total":{"items":[{"percent":19.00,"net":198.00},{"percent":7.00,"net":275.00}],"paid":0},)"
    R"("seller":{"company":"Lieferant GmbH"}}})";

} // namespace einvoice
