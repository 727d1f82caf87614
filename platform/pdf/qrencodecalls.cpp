// The libqrencode entry points the QR symbols call (qrsymbol.cpp), loaded with the library on
// the first symbol (platform/sys/lazylibrary.h): the program is not linked against it.
#include <qrencode.h>

#include "platform/sys/lazylibrary.h"

namespace {
platform::LazyLibrary g_qrencode("libqrencode.so.4");
} // namespace

extern "C" {

ZULAUF_LAZY_CALL(g_qrencode, QRcode*, QRcode_encodeData,
                 (int size, const unsigned char* data, int version, QRecLevel level),
                 (size, data, version, level), nullptr)
ZULAUF_LAZY_CALL(g_qrencode, void, QRcode_free, (QRcode * qrcode), (qrcode), void())

} // extern "C"
