// Fuzzes the MIME reading of whole mails: headers, the text part and the decoded attachments
// of arbitrary bytes; nothing may crash or hang.
#include "platform/mail/mimemail.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::MimeMail mail = platform::ParseMimeMail(bytes, true);
    size_t total = mail.plainText.size();
    for (const platform::MimeAttachment& a : mail.attachments) total += a.name.size() + a.content.size();
    (void)total;
    return 0;
}
