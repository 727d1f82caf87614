/*
 * Turns a text into a square of dark and light modules through libqrencode.
 */
#include "platform/pdf/qrsymbol.h"

#include "platform/sys/codepage.h"

#include <qrencode.h>

#include <memory>

namespace pdf {

bool MakeQrSymbol(const std::string& text1252, QrSymbol& out) {
    out = QrSymbol{};
    if (text1252.empty()) return false;
    const std::string utf8 = cp1252::ToUtf8(text1252);
    // The deleter frees the symbol on both returns below.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.data()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0) return false;
    out.width = code->width;
    out.dark.resize(size_t(code->width) * size_t(code->width));
    // Only bit 0 tells dark from light; libqrencode uses the higher bits for the module's role.
    for (size_t i = 0; i < out.dark.size(); ++i) out.dark[i] = code->data[i] & 1;
    return true;
}

} // namespace pdf
