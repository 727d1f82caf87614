// URLs reach the HTTP client from settings and service answers: splitting any text must
// never fault, and what it accepts must be a host that the request URL can carry unchanged.
#include "core/myhttp.h"
#include "platform/net/httpclient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string url(reinterpret_cast<const char*>(data), size);
    url = url.substr(0, url.find('\0'));
    static MyHttp http;
    if (!http.m_session) http.Open(size % 2);
    if (http.Connect(url.c_str())) {
        if (!platform::IsPlainHostName(http.GetHost().str()) || http.GetPort() == 0) std::abort();
        platform::HttpTarget target{http.IsConnectionSecure() != FALSE, http.GetHost().str(), http.GetPort(),
                                    http.GetPath().str()};
        std::string built = platform::BuildUrl(target);
        // The built URL holds no byte that could end or split the request line.
        for (unsigned char c : built)
            if (c <= 0x20 || c >= 0x7F) std::abort();
    }
    return 0;
}
