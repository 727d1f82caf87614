// Fuzzes the IMAP response reader and the body-structure walk: no crash, no hang, and memory
// that grows only with the bytes given, whatever literal sizes and nesting the input claims.
#include "platform/mail/imapparser.h"
#include "platform/mail/mimemail.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
struct Bytes : platform::ImapByteSource {
    Bytes(const uint8_t* d, size_t n) : data(d), size(n) {}
    long Read(char* buffer, size_t want) override {
        size_t n = std::min(want, size - pos);
        std::memcpy(buffer, data + pos, n);
        pos += n;
        return long(n);
    }
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes source(data, size);
    platform::ImapResponseReader reader(source, 1 << 20);
    platform::ImapResponse r;
    for (int i = 0; i < 1000 && reader.Read(r); ++i) {
        for (const platform::ImapValue& v : r.values) {
            if (!v.IsList()) continue;
            for (size_t k = 0; k + 1 < v.items.size(); k += 2) {
                if (!v.items[k].Is("BODYSTRUCTURE")) continue;
                for (const platform::ImapPartInfo& p : platform::ListBodyParts(v.items[k + 1]))
                    platform::DecodeAttachmentName(p.typeParams, p.dispositionParams);
            }
        }
    }
    return 0;
}
