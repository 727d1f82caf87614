// The libcurl entry points the HTTP client calls, loaded with the library on the first request
// (platform/sys/lazylibrary.h): the program is not linked against libcurl.
#define CURL_DISABLE_TYPECHECK // the type-checking macros would take these definitions' names
#include <curl/curl.h>

#include "platform/sys/lazylibrary.h"

#include <cstdarg>

// The two variadic entry points start their lists after an enum (CURLoption, CURLINFO), as libcurl
// declares them; both are int-sized, so va_start is sound there (clang warns all the same).
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {
platform::LazyLibrary g_curl("libcurl.so.4");
} // namespace

extern "C" {

ZULAUF_LAZY_CALL(g_curl, CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
ZULAUF_LAZY_CALL(g_curl, CURL*, curl_easy_init, (void), (), nullptr)
ZULAUF_LAZY_CALL(g_curl, CURLcode, curl_easy_perform, (CURL * curl), (curl), CURLE_FAILED_INIT)
ZULAUF_LAZY_CALL(g_curl, void, curl_easy_cleanup, (CURL * curl), (curl), void())
ZULAUF_LAZY_CALL(g_curl, void, curl_easy_reset, (CURL * curl), (curl), void())
ZULAUF_LAZY_CALL(g_curl, void, curl_free, (void* p), (p), void())
ZULAUF_LAZY_CALL(g_curl, curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text),
                 nullptr)
ZULAUF_LAZY_CALL(g_curl, void, curl_slist_free_all, (curl_slist * list), (list), void())
ZULAUF_LAZY_CALL(g_curl, CURLU*, curl_url, (void), (), nullptr)
ZULAUF_LAZY_CALL(g_curl, void, curl_url_cleanup, (CURLU * url), (url), void())
ZULAUF_LAZY_CALL(g_curl, CURLUcode, curl_url_get,
                 (CURLU * url, CURLUPart what, char** part, unsigned int flags),
                 (url, what, part, flags), CURLUE_OUT_OF_MEMORY)
ZULAUF_LAZY_CALL(g_curl, CURLUcode, curl_url_set,
                 (CURLU * url, CURLUPart what, const char* part, unsigned int flags),
                 (url, what, part, flags), CURLUE_OUT_OF_MEMORY)

// The option's one argument has the type its number's range gives, as libcurl reads it.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    static const auto call = g_curl.Get<decltype(&curl_easy_setopt)>("curl_easy_setopt");
    if (!call) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = call(curl, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = call(curl, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = call(curl, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = call(curl, option, va_arg(ap, curl_off_t));
    else
        result = call(curl, option, va_arg(ap, void*));
    va_end(ap);
    return result;
}

// Every information's argument is a pointer to where it goes.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    static const auto call = g_curl.Get<decltype(&curl_easy_getinfo)>("curl_easy_getinfo");
    if (!call) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    const CURLcode result = call(curl, info, va_arg(ap, void*));
    va_end(ap);
    return result;
}

} // extern "C"
