// The name helpers of the amount texts: section and file names made from user texts, and the
// file lister.
#include "core/amounttext.h"

namespace {

constexpr size_t kMaxFileNameBytes = 200;

bool KeptInFileName(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    static const char kKept[] = "!#$%&'()+,-.;=[]^_`{}~@\x7F";
    for (const char* k = kKept; *k; ++k)
        if (c == static_cast<unsigned char>(*k)) return true;
    return false;
}

const char* FileNameSpelling(unsigned char c) {
    switch (c) {
    case 0xC4:
        return "Ae";
    case 0xD6:
        return "Oe";
    case 0xDC:
        return "Ue";
    case 0xE4:
        return "ae";
    case 0xF6:
        return "oe";
    case 0xFC:
        return "ue";
    case 0xDF:
        return "ss";
    case 0xE9:
    case 0xE8:
        return "e";
    default:
        return nullptr;
    }
}

// A name that no system reads as a folder reference, a hidden file or a command option.
void GuardFileName(std::string& name) {
    if (name.empty() || name == "." || name == ".." || name[0] == '.' || name[0] == '-') name = "_" + name;
    if (name.size() <= kMaxFileNameBytes) return;
    size_t dot = name.rfind('.');
    std::string extension = dot != std::string::npos && dot > 0 ? name.substr(dot) : std::string();
    if (extension.size() >= kMaxFileNameBytes / 2) extension.clear();
    name = name.substr(0, kMaxFileNameBytes - extension.size()) + extension;
}

} // namespace

CString SanitizeName(const char* text) {
    CString name;
    for (const char* p = text ? text : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case 0xE4:
            c = 'a';
            break;
        case 0xF6:
            c = 'o';
            break;
        case 0xFC:
            c = 'u';
            break;
        case 0xDF:
            c = 's';
            break;
        case 0xC4:
            c = 'A';
            break;
        case 0xD6:
            c = 'O';
            break;
        case 0xDC:
            c = 'U';
            break;
        case 0xE9:
        case 0xE8:
            c = 'e';
            break;
        default:
            break;
        }
        bool kept = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                    c == '-' || c == ' ';
        if (kept) name += char(c);
    }
    return name;
}

CString MakeAsciiFileName(const char* text) {
    std::string name;
    for (const char* p = text ? text : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (const char* spelling = FileNameSpelling(c))
            name += spelling;
        else
            name += KeptInFileName(c) ? char(c) : '_';
    }
    GuardFileName(name);
    return CString(std::move(name));
}

bool FindFiles(const char* pattern, CStringArray& names) {
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    // Nothing that matches, or no such folder, is an empty list; a folder that is there but
    // cannot be listed (a link, no folder, no access) is a failure.
    if (!more && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    while (more) {
        more = finder.FindNextFile();
        if (!finder.IsDirectory()) names.Add(finder.GetFileName());
    }
    return true;
}
