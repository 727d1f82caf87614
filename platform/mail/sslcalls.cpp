// The OpenSSL TLS entry points the IMAP client calls, loaded with libssl on the first mail
// connection (platform/sys/lazylibrary.h): the program is not linked against libssl (libcrypto,
// which the hashing needs anyway, stays linked).
#include <openssl/ssl.h>

#include "platform/sys/lazylibrary.h"

namespace {
// Shared by all the wrappers below. The soname is that of OpenSSL 3, so the signatures have to
// match that ABI.
platform::LazyLibrary g_ssl("libssl.so.3");
} // namespace

extern "C" {

// These definitions bear the names that openssl/ssl.h declares, so each signature must agree with
// the header and keep C linkage. The last argument is a result that OpenSSL callers read as
// failure: nullptr from SSL_new, 0 from SSL_set_fd, -1 from SSL_connect. SSL_get_error has
// SSL_ERROR_SSL, which is fatal and so not a reason to retry, and SSL_get_verify_result has a code
// other than X509_V_OK, so it cannot pass for a verified certificate. The two ctrl functions are
// listed because many OpenSSL "functions", such as SSL_set_tlsext_host_name, are macros over them.
ZULAUF_LAZY_CALL(g_ssl, long, SSL_CTX_ctrl, (SSL_CTX * ctx, int cmd, long larg, void* parg),
                 (ctx, cmd, larg, parg), 0)
ZULAUF_LAZY_CALL(g_ssl, void, SSL_CTX_free, (SSL_CTX * ctx), (ctx), void())
ZULAUF_LAZY_CALL(g_ssl, int, SSL_CTX_load_verify_locations,
                 (SSL_CTX * ctx, const char* CAfile, const char* CApath), (ctx, CAfile, CApath), 0)
ZULAUF_LAZY_CALL(g_ssl, SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* meth), (meth), nullptr)
ZULAUF_LAZY_CALL(g_ssl, int, SSL_CTX_set_default_verify_paths, (SSL_CTX * ctx), (ctx), 0)
ZULAUF_LAZY_CALL(g_ssl, void, SSL_CTX_set_verify, (SSL_CTX * ctx, int mode, SSL_verify_cb callback),
                 (ctx, mode, callback), void())
ZULAUF_LAZY_CALL(g_ssl, int, SSL_connect, (SSL * ssl), (ssl), -1)
ZULAUF_LAZY_CALL(g_ssl, long, SSL_ctrl, (SSL * ssl, int cmd, long larg, void* parg), (ssl, cmd, larg, parg),
                 0)
ZULAUF_LAZY_CALL(g_ssl, void, SSL_free, (SSL * ssl), (ssl), void())
ZULAUF_LAZY_CALL(g_ssl, X509_VERIFY_PARAM*, SSL_get0_param, (SSL * ssl), (ssl), nullptr)
ZULAUF_LAZY_CALL(g_ssl, BIO*, SSL_get_rbio, (const SSL* s), (s), nullptr)
ZULAUF_LAZY_CALL(g_ssl, int, SSL_get_error, (const SSL* s, int ret_code), (s, ret_code), SSL_ERROR_SSL)
ZULAUF_LAZY_CALL(g_ssl, long, SSL_get_verify_result, (const SSL* ssl), (ssl), X509_V_ERR_UNSPECIFIED)
ZULAUF_LAZY_CALL(g_ssl, SSL*, SSL_new, (SSL_CTX * ctx), (ctx), nullptr)
ZULAUF_LAZY_CALL(g_ssl, int, SSL_read, (SSL * ssl, void* buf, int num), (ssl, buf, num), -1)
ZULAUF_LAZY_CALL(g_ssl, int, SSL_set1_host, (SSL * s, const char* hostname), (s, hostname), 0)
ZULAUF_LAZY_CALL(g_ssl, int, SSL_set_fd, (SSL * s, int fd), (s, fd), 0)
ZULAUF_LAZY_CALL(g_ssl, int, SSL_shutdown, (SSL * s), (s), -1)
ZULAUF_LAZY_CALL(g_ssl, int, SSL_write, (SSL * ssl, const void* buf, int num), (ssl, buf, num), -1)
ZULAUF_LAZY_CALL(g_ssl, const SSL_METHOD*, TLS_client_method, (void), (), nullptr)

} // extern "C"
