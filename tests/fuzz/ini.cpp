// The INI parser and editor on arbitrary bytes: no crash, no hang, the bytes come back
// unchanged, and edits keep the document readable.
#include "platform/sys/inidocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::IniDocument doc = platform::IniDocument::Parse(bytes);
    if (doc.Serialize() != bytes) std::abort();
    auto sections = doc.SectionNames();
    for (size_t i = 0; i < sections.size() && i < 4; ++i) {
        for (const std::string& key : doc.KeyNames(sections[i])) {
            if (!doc.Find(sections[i], key)) std::abort();
            break;
        }
        doc.Set(sections[i], "Neu", "Wert");
        const std::string* value = doc.Find(sections[i], "neu");
        if (!value || *value != "Wert") std::abort();
        doc.DeleteKey(sections[i], "NEU");
    }
    doc.Set("GLOBAL", "k", "v");
    if (!doc.Find("global", "K")) std::abort();
    if (!sections.empty()) doc.DeleteSection(sections.front());
    platform::IniDocument::Parse(doc.Serialize());
    return 0;
}
