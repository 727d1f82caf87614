/*
 * Splits paths, finds and claims free file names, copies and deletes files, runs the file dialogs
 * and converts sizes for the screen. The clipboard, the dialogs and the font measurement go
 * through one shared IShellUi pointer, so they fail or give nothing until SetShellUi has installed
 * one. The free-name functions build on MakeUniqueFileName, which lists a folder and picks a name;
 * ClaimUniqueFileName also creates the file. The font metrics and the scale factor are cached in
 * globals under one mutex, filled by the first call that can measure them.
 */
#include "core/filehelpers.h"
#include "core/amounttext.h"
#include "core/shellui.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"

#include "platform/sys/codepage.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/screen.h"
#include "platform/sys/wholefilewrite.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace {

// The plain name and the counters 2 to 99998 together make the 99,998 candidates.
constexpr int kLastCounter = 99998;
// Bounds the retries when other programs keep taking the chosen name; each attempt lists the
// folder anew.
constexpr int kClaimAttempts = 64;
constexpr UINT kPdfFilesText = 29080;  // "Pdf-Dateien"
constexpr UINT kAllFilesText = 29081;  // "Alle Dateien"
constexpr UINT kTextFilesText = 29136; // "Textdateien"
constexpr UINT kCsvFilesText = 29137;  // "CSV-Dateien"
constexpr UINT kXmlFilesText = 145;    // "XML-Dateien"

// Not owned: nothing here deletes the object, so it must outlive its last use by any thread that
// fetched it.
std::atomic<IShellUi*> g_shellUi{nullptr};

// Index of the separator that ends the folder part, -1 when there is none.
int SeparatorIndex(const CString& path) {
    // ReverseFind gives -1 for a missing character, so the maximum is the later separator or -1.
    // The colon counts only without either slash: "C:a.txt" gives 1.
    int at = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return at >= 0 ? at : path.ReverseFind(':');
}

CString LoadTextOr(UINT id, const char* german) {
    CString text = german;
    LoadText(text, id);
    return text;
}

// An empty folder gives "*.*" alone, since a leading "/" would mean the root. The result ends in
// these three characters, which ClaimUniqueFileName relies on when it cuts them off.
CString FolderPattern(const CString& folder) {
    CString pattern = folder;
    if (!pattern.IsEmpty() && pattern[pattern.GetLength() - 1] != '/' &&
        pattern[pattern.GetLength() - 1] != '\\')
        pattern += "/";
    return pattern + "*.*";
}

// The listed names and the candidates both pass through here, so "Brief.PDF" on disk blocks
// "brief.pdf".
std::string FoldCase(const CString& text) {
    std::string folded = text.str();
    cp1252::MakeLower(folded);
    return folded;
}

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDivRounded(int a, int b, int c) {
    // The product needs 64 bits. Division cuts toward zero, so half the divisor is added with the
    // product's sign: 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 gives -11. The divisor must be
    // positive.
    int64_t product = int64_t(a) * b;
    int64_t half = c / 2;
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Guards both caches below. An average width of 0 and a factor of -1 mean not measured yet.
std::mutex g_metricsMutex;
DialogCharMetrics g_metrics;
double g_scaleFactor = -1;

} // namespace

IShellUi* SetShellUi(IShellUi* ui) {
    return g_shellUi.exchange(ui);
}
IShellUi* GetShellUi() {
    return g_shellUi.load();
}

CString GetFileNamePart(const char* path) {
    CString text(path);
    int at = SeparatorIndex(text);
    // A path that ends in its separator has no name part and comes back whole.
    if (at < 0 || at == text.GetLength() - 1) return text;
    return text.Mid(at + 1);
}

CString GetFolderPart(const char* path) {
    CString text(path);
    int at = SeparatorIndex(text);
    // Text without a separator comes back unchanged, so the result is a folder only when the path
    // held one.
    if (at < 0 || at == text.GetLength() - 1) return text;
    return text.Left(at + 1);
}

CString MakeUniqueFileName(const char* folder, const char* fileName) {
    CString name(fileName);
    int dot = name.ReverseFind('.');
    CString base = name, extension;
    // Only a dot with text on both sides splits the name: "a.tar.gz" gives "a.tar" and "gz", while
    // ".profile" stays whole and becomes ".profile.tmp".
    if (dot > 0 && dot < name.GetLength() - 1) base = name.Left(dot), extension = name.Mid(dot + 1);
    if (extension.IsEmpty()) extension = "tmp";

    CStringArray files;
    FindFiles(FolderPattern(CString(folder)), files);
    std::unordered_set<std::string> taken;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) taken.insert(FoldCase(files[i]));

    CString candidate;
    candidate.Format("%s.%s", base, extension);
    // With "brief.pdf" and "brief2.pdf" taken, the counter runs from 2 to 3 and "brief3.pdf" is
    // returned.
    for (int counter = 2; taken.count(FoldCase(candidate)); ++counter) {
        if (counter > kLastCounter) return CString(); // every name is taken
        candidate.Format("%s%d.%s", base, counter, extension);
    }
    return candidate;
}

CString MakeUniquePath(const char* path) {
    CString text(path);
    int at = SeparatorIndex(text);
    // Without a folder or without a file name the path is returned as it is, and no folder is
    // listed.
    if (at < 0 || at == text.GetLength() - 1) return text;
    CString name = MakeUniqueFileName(text.Left(at + 1), text.Mid(at + 1));
    // An empty name must not be joined to the folder, or the caller would get the bare folder as
    // its path.
    return name.IsEmpty() ? CString() : text.Left(at + 1) + name;
}

CString ClaimUniqueFileName(const char* folder, const char* fileName) {
    CString prefix = FolderPattern(CString(folder));
    prefix.Truncate(prefix.GetLength() - 3); // without "*.*"
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        CString name = MakeUniqueFileName(folder, fileName);
        if (name.IsEmpty()) return name;
        if (platform::CreateNewFile((prefix + name).str())) return name;
        // Only a name taken since the listing is worth another try; a missing folder or a refused
        // write would fail for the next name too. The error code has to be read before another
        // call can change it.
        if (GetLastError() != ERROR_FILE_EXISTS) return CString();
    }
    return CString();
}

BOOL FileExists(const char* path) {
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

bool CopyFileBytes(const char* from, const char* to, CString* failed) {
    CString unused;
    CString& which = failed ? *failed : unused;
    // The target is named in advance, and the two failures of the source overwrite it. After a
    // success the name of the target stays in it.
    which = to;
    platform::WholeFileWrite out;
    CFile in;
    // The source is opened before the target is begun, so a missing source starts no write.
    // Sharing is open to all, so a file in use elsewhere can still be copied.
    if (!in.Open(from, CFile::modeRead | CFile::shareDenyNone)) {
        which = from;
        return false;
    }
    if (!out.Begin(platform::ToFsPath(to ? to : ""))) return false;
    try {
        char buffer[65536];
        // Read gives 0 at the end of the file. An empty source therefore skips the loop and is
        // committed as an empty file.
        for (UINT got; (got = in.Read(buffer, sizeof buffer)) > 0;)
            if (!out.Write(buffer, got)) return false;
    } catch (CException* e) { // only the read throws
        e->Delete();
        which = from;
        return false;
    }
    return out.Commit();
}

BOOL DeleteToRecycleBin(const char* path) {
    return path && *path && platform::MoveToTrash(path) ? TRUE : FALSE;
}

BOOL CopyTextToClipboard(const char* text) {
    IShellUi* ui = GetShellUi();
    return ui && ui->SetClipboardText(CString(text)) ? TRUE : FALSE;
}

bool OpenFileDialog(const char* filter, CString& path, CString& name) {
    IShellUi* ui = GetShellUi();
    if (!ui) return false;
    FileDialogRequest request;
    request.filter = filter;
    request.initialName = path;
    request.flags = kOfnExplorer | kOfnFileMustExist;
    // The results arrive in locals first, so a cancelled dialog leaves the caller's path and name
    // unchanged.
    CString chosenPath, chosenName;
    if (!ui->RunFileDialog(request, chosenPath, chosenName)) return false;
    path = chosenPath;
    name = chosenName;
    return true;
}

bool SaveFileDialog(const char* filter, const char* defaultExtension, CString& path, CString& name) {
    IShellUi* ui = GetShellUi();
    if (!ui) return false;
    FileDialogRequest request;
    request.save = true;
    request.filter = filter;
    request.defaultExtension = defaultExtension;
    // The filter writes extensions with a dot, the request takes them without: ".csv" becomes
    // "csv".
    request.defaultExtension.Remove('.');
    request.initialName = path;
    request.flags = kOfnExplorer | kOfnOverwritePrompt;
    CString chosenPath, chosenName;
    if (!ui->RunFileDialog(request, chosenPath, chosenName)) return false;
    path = chosenPath;
    name = chosenName;
    return true;
}

CString ChooseDocumentFile() {
    // The documents together first, so that an e-invoice shows at once, then each kind alone.
    const CString pdf = LoadTextOr(kPdfFilesText, "Pdf-Dateien");
    const CString xml = LoadTextOr(kXmlFilesText, "XML-Dateien");
    CString filter;
    // Labels and patterns alternate between the bars, and a double bar ends the list. The
    // arguments must keep the order of the five label places.
    filter.Format("%s, %s (*.pdf;*.xml)|*.pdf;*.xml|%s (*.pdf)|*.pdf|%s (*.xml)|*.xml|%s (*.*)|*.*||",
                  pdf.GetString(), xml.GetString(), pdf.GetString(), xml.GetString(),
                  LoadTextOr(kAllFilesText, "Alle Dateien").GetString());
    // The patterns serve as the initial name; a cancelled dialog returns empty text, not these
    // patterns.
    CString path = "*.pdf;*.xml", name;
    return OpenFileDialog(filter, path, name) ? path : CString();
}

CString ChooseCsvSaveFile(const char* suggestedName) {
    struct FileType {
        const char* extension;
        UINT text;
        const char* german;
    };
    static const FileType kTypes[] = {{"csv", kCsvFilesText, "CSV-Dateien"},
                                      {"txt", kTextFilesText, "Textdateien"}};
    CString suggested(suggestedName);
    CString extension;
    int dot = suggested.ReverseFind('.');
    if (dot >= 0 && dot < suggested.GetLength() - 1) extension = suggested.Mid(dot + 1);
    extension.MakeLower();

    CString filter;
    for (const FileType& type : kTypes) {
        // The suggested name decides which type is offered: "liste.CSV" gives the CSV entry and
        // all files, "liste.dat" all files alone.
        if (extension.CompareNoCase(type.extension) != 0) continue;
        CString entry;
        entry.Format("%s (*.%s)|*.%s|", LoadTextOr(type.text, type.german), type.extension, type.extension);
        filter += entry;
    }
    CString all;
    all.Format("%s (*.*)|*.*||", LoadTextOr(kAllFilesText, "Alle Dateien"));
    // Must come last, because this entry carries the double bar that ends the filter.
    filter += all;
    CString path = suggested, name;
    return SaveFileDialog(filter, extension, path, name) ? path : CString();
}

DialogCharMetrics GetDialogCharMetrics() {
    // The lock is held while the font is measured, so GetUiFontMetrics must not call back into
    // this function or ScaleSizeForDpi: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_metricsMutex);
    if (g_metrics.averageWidth > 0) return g_metrics;
    int dpi = std::max(96, platform::ScreenDpiX());
    DialogCharMetrics metrics;
    if (dpi > 96) {
        // Above 96 dpi the metrics are computed from 6 by 15 pixels at 96 dpi, rounded down: 144
        // dpi gives 9 by 22.
        metrics.height = dpi * 15 / 96;
        metrics.averageWidth = dpi * 6 / 96;
    } else {
        IShellUi* ui = GetShellUi();
        int width = 0, height = 0;
        // Unmeasured (no user interface yet) the metrics stay open for a later call.
        if (!ui || !ui->GetUiFontMetrics(9, width, height)) return metrics;
        // At least 1, because a width of 0 would read as unmeasured.
        metrics.averageWidth = std::max(1, width);
        metrics.height = std::max(1, height);
    }
    g_metrics = metrics;
    return metrics;
}

void DialogUnitsToPixels(RECT& rect) {
    DialogCharMetrics metrics = GetDialogCharMetrics();
    // While nothing could be measured the rectangle keeps its dialog units.
    if (metrics.averageWidth <= 0 || metrics.height <= 0) return;
    // A horizontal unit is a quarter of the average width, a vertical one an eighth of the height:
    // at 6 by 15 pixels, 50 units across give 75 and 14 down give 26.
    rect.left = MulDivRounded(rect.left, metrics.averageWidth, 4);
    rect.right = MulDivRounded(rect.right, metrics.averageWidth, 4);
    rect.top = MulDivRounded(rect.top, metrics.height, 8);
    rect.bottom = MulDivRounded(rect.bottom, metrics.height, 8);
}

SIZE ScaleSizeForDpi(int width, int height) {
    double factor;
    {
        std::lock_guard<std::mutex> lock(g_metricsMutex);
        // The clamp keeps a measured factor between 1 and 2, so it can't be mistaken for the -1
        // mark.
        if (g_scaleFactor < 0) g_scaleFactor = std::clamp(platform::ScreenDpiX() / 96.0, 1.0, 2.0);
        factor = g_scaleFactor;
    }
    SIZE size{width, height};
    // Up to 120 dpi sizes stay as they are; at 144 dpi 100 becomes 150, and from 192 dpi on it
    // becomes 200. Zero and negative sizes never grow and are kept.
    if (factor > 1.25) {
        if (int scaled = int(width * factor); scaled > width) size.cx = scaled;
        if (int scaled = int(height * factor); scaled > height) size.cy = scaled;
    }
    return size;
}

SIZE ScaleForDpi(int value) {
    return SIZE{ScaleSizeForDpi(value, 0).cx, 0};
}

void ResetDialogMetricsForTest() {
    std::lock_guard<std::mutex> lock(g_metricsMutex);
    g_metrics = DialogCharMetrics();
    g_scaleFactor = -1;
}
