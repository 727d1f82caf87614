/*
 * Makes the texts and file names that records and pages use, and picks documents from the
 * clipboard. The percent and amount texts build on the shared cent formatting. Clipboard files
 * pass two gates: ReadOffer judges the offer as a whole, then IsDocumentFile judges each path by
 * extension and content.
 */
#include "store/recordhelpers.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/numbertext.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "store/storetexts.h"

#include <cstdio>
#include <cstring>

namespace {
bool HasDocExtension(const char* path) {
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    // A dot before the last slash belongs to a folder: "/a.pdf/scan" has no extension.
    if (!dot || (slash && slash > dot)) return false;
    CString ext(dot + 1);
    ext.MakeLower();
    return ext == "pdf" || ext == "xml";
}

bool HasDocContent(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    unsigned char head[256] = {};
    UINT got = 0;
    try {
        got = file.Read(head, sizeof head);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    if (got >= 5 && std::memcmp(head, "%PDF-", 5) == 0) return true;
    // The byte-order mark and white space are skipped only within the 256 bytes read, so a file
    // with more blank space before its "<" does not count.
    UINT i = 0;
    if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) i = 3;
    while (i < got && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
    return i < got && head[i] == '<';
}

bool ReadOffer(ClipboardOffer& offer) {
    ReadClipboardOffer(offer);
    return offer.opened && !offer.hasText && !offer.hasBitmap && offer.hasFiles;
}
} // namespace

bool IsDocumentFile(const char* path) {
    // The cheap checks come first: the file is opened only once the path is non-empty and its
    // extension fits.
    return path && *path && HasDocExtension(path) && HasDocContent(path);
}

CString FormatProzent(int p) {
    CString text;
    FormatProzentTo(text, p);
    return text;
}

// Takes hundredths of a percent and drops trailing zeros: 1900 gives "19%", 750 gives "7", the
// separator and "5%", while 725 needs both decimals and goes to FormatCents.
void FormatProzentTo(CString& out, int p) {
    if (p % 10 != 0) {
        out = FormatCents(p, "%");
        return;
    }
    // "%d%%" of the whole percent, or "%d%c%d%%" with the tenth after the separator's first byte.
    char text[32];
    char* end = text;
    auto put = [&end](int value) {
        if (value < 0) *end++ = '-';
        end = AppendDigits(end, value < 0 ? 0 - uint64_t(int64_t(value)) : uint64_t(value));
    };
    put(p / 100);
    if (p % 100 != 0) {
        *end++ = GetDecimalSeparator()[0];
        put(p % 100 / 10);
    }
    *end++ = '%';
    out.Empty();
    out.Append(text, int(end - text));
}

CString GetDocFileName(uint32_t id) {
    // Every id of 0 shares one temporary name; id 42 gives "doc0000042.pdf".
    if (id == 0) return GetTempFolderPath("tmp.pdf");
    char name[32];
    std::snprintf(name, sizeof name, "doc%07lu.pdf", (unsigned long)id);
    return GetPdfFolderPath(name);
}

CString FormatBetragMarkup(int cents) {
    return FormatBetragMarkup64(cents);
}

CString FormatBetragMarkup64(int64_t cents) {
    CString text = FormatCentsWithCurrency64(cents);
    if (cents < 0) text = "<red>" + text;
    return text;
}

// Characters outside the list are dropped, so "A & B.pdf" becomes "ab.pdf"; different names can
// thus give the same result, and some give an empty one.
CString MakeFileNameSafe(const char* source) {
    CString lower(source ? source : "");
    lower.MakeLower();
    CString out;
    for (int i = 0; i < lower.GetLength(); ++i) {
        unsigned char c = (unsigned char)lower[i];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_')
            out += char(c);
        else if (c == 0xE4 || c == 0xC4)
            out += 'a';
        else if (c == 0xF6 || c == 0xD6)
            out += 'o';
        else if (c == 0xFC || c == 0xDC)
            out += 'u';
        else if (c == 0xF1)
            out += 'n';
        else if (c == 0xE7)
            out += 'c';
    }
    return out;
}

CString AskTextFileName(UINT defaultNameId) {
    CString filter;
    filter.Format("*.txt | %s ||", StoreText(224, "Textdatei"));
    CString path, name;
    CString defaultName;
    LoadText(defaultName, defaultNameId);
    // The path going in is the dialog's initial file name. A name typed without a suffix gets
    // the proposed name's ("liste.csv" makes "april" "april.csv"), not the filter's ".txt".
    path = defaultName;
    if (!SaveFileDialog(filter, GetFileExtension(defaultName), path, name)) return CString();
    return path;
}

// Appends to the caller's array and returns its whole size, so entries already in it are counted
// too.
int GetClipboardDocFiles(CStringArray& files) {
    ClipboardOffer offer;
    if (ReadOffer(offer))
        for (int i = 0; i < int(offer.files.GetSize()); ++i) {
            const CString& path = offer.files[i];
            if (path.GetLength() <= 260 && IsDocumentFile(path)) files.Add(path);
        }
    return int(files.GetSize());
}

CString GetClipboardDocFile() {
    ClipboardOffer offer;
    if (!ReadOffer(offer) || offer.files.GetSize() == 0) return CString();
    // Only the first file is looked at: a later document does not take its place.
    const CString& first = offer.files[0];
    return first.GetLength() <= 260 && IsDocumentFile(first) ? first : CString();
}
