/*
 * Puts a CR before every LF, even one that already follows a CR; null gives an empty string.
 */
#include "platform/mfc/crlf.h"

std::string WithCrLf(const char* text) {
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    return out;
}
