// GetOpenFileName and GetSaveFileName over Qt's file dialog.
//
// 1. The dialog is Qt's own widget dialog everywhere (not the desktop's), so that it behaves the
//    same on every machine and the tests can drive it.
// 2. Paths are program paths (1252, "/") on our side and names on disk at the Qt edge.
// 3. The result is written back as Windows writes it: one full path, or with
//    OFN_ALLOWMULTISELECT and several files the folder followed by the names, each ending in a
//    zero, with a second zero at the end; nFileOffset and nFileExtension point into it. A buffer
//    too small fails with FNERR_BUFFERTOOSMALL and holds the needed size in its first two bytes.
// 4. The process's current directory is never changed (OFN_NOCHANGEDIR is how the program
//    behaves in any case).
// 5. A filter entry is a display text and its patterns in either order ("XML-Dateien|*.xml" or
//    "*.xml | XML-Dateien"); the dialog shows it as "XML-Dateien (*.xml)".
// 6. A name typed without an extension gets the default extension, or in a save dialog without
//    one the extension of the chosen filter when that filter names exactly one.
#include "platform/win/filedialog.h"

#include "platform/sys/codepage.h"
#include "platform/sys/filepath.h"
#include "platform/win/window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

namespace platform::win {
namespace {

FileDialogHook g_hook;
DWORD g_lastError = 0;

QString ToQt(const std::string& programPath) {
    return QString::fromUtf8(platform::ToFsPath(programPath));
}

std::string FromQt(const QString& path) {
    return platform::FromFsPath(path.toUtf8().toStdString());
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// True for a list of file patterns ("*.xml", "*.pdf;*.xml"): every entry holds a wildcard and
// no space, where a display text ("XML-Dateien", "Text (*.txt)") does not.
bool IsPatternList(const std::string& text) {
    if (text.empty()) return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find(';', start), text.size());
        const std::string entry = text.substr(start, end - start);
        if (entry.find_first_of("*?") == std::string::npos || entry.find(' ') != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

FileDialogRequest RequestOf(const OPENFILENAME* ofn, bool save) {
    FileDialogRequest r;
    r.save = save;
    r.flags = ofn->Flags;
    r.filters = ParseFileFilter(ofn->lpstrFilter);
    if (!r.filters.empty())
        r.filterIndex = std::clamp(int(ofn->nFilterIndex) - 1, 0, int(r.filters.size()) - 1);
    std::string initial = ofn->lpstrFile ? std::string(ofn->lpstrFile) : std::string();
    r.folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    if (!FolderOf(initial).empty()) r.folder = FolderOf(initial);
    r.fileName = NameOf(initial);
    // A wildcard in the name field only repeats the filter.
    if (r.fileName.find_first_of("*?") != std::string::npos) r.fileName.clear();
    r.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    r.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    while (!r.defaultExtension.empty() && r.defaultExtension[0] == '.') r.defaultExtension.erase(0, 1);
    return r;
}

// The folder a dialog opened without one starts in: the folder of the last file chosen in
// this run, else the user's documents folder, else the home folder (never the data folder the
// program runs in).
QString g_lastFolder;

QString StartFolder(const std::string& requested) {
    if (!requested.empty()) return ToQt(requested);
    if (!g_lastFolder.isEmpty() && QDir(g_lastFolder).exists()) return g_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

// A save dialog without a default extension gives a name typed without one the extension of
// the chosen filter, when that filter names exactly one.
void FollowFilterExtension(QFileDialog& dialog, const std::vector<FileFilter>& filters,
                           const QStringList& names) {
    auto follow = [&dialog, filters, names](const QString& chosen) {
        const int index = int(names.indexOf(chosen));
        dialog.setDefaultSuffix(index >= 0 ? ToQt(FilterExtension(filters[size_t(index)])) : QString());
    };
    follow(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
}

FileDialogAnswer ShowDialog(const FileDialogRequest& r, HWND owner) {
    QWidget* parent = owner ? FrameWidgetOf(GetAncestor(owner, GA_ROOT)) : nullptr;
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (r.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (r.flags & OFN_ALLOWMULTISELECT)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode((r.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (r.save && !(r.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!r.title.empty()) dialog.setWindowTitle(QString::fromStdU16String(cp1252::ToUtf16(r.title)));
    QStringList names;
    for (const FileFilter& f : r.filters)
        names << QString::fromStdU16String(cp1252::ToUtf16(QtNameFilter(f)));
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        dialog.selectNameFilter(names[r.filterIndex]);
    }
    dialog.setDirectory(StartFolder(r.folder));
    if (!r.defaultExtension.empty())
        dialog.setDefaultSuffix(ToQt(r.defaultExtension));
    else if (r.save)
        FollowFilterExtension(dialog, r.filters, names);
    if (!r.fileName.empty()) dialog.selectFile(ToQt(r.fileName));
    FileDialogAnswer a;
    CenterDialogOnOwner(&dialog, owner);
    if (dialog.exec() != QDialog::Accepted) return a;
    for (const QString& f : dialog.selectedFiles()) a.paths.push_back(FromQt(f));
    a.accepted = !a.paths.empty();
    if (a.accepted) g_lastFolder = QFileInfo(dialog.selectedFiles().first()).absolutePath();
    a.filterIndex = std::max(0, int(names.indexOf(dialog.selectedNameFilter())));
    return a;
}

// Writes the answer into the caller's buffers (rule 3); false when the buffer is too small.
bool WriteBack(OPENFILENAME* ofn, const FileDialogAnswer& a) {
    std::string out;
    WORD nameOffset = 0;
    bool several = a.paths.size() > 1 && (ofn->Flags & OFN_ALLOWMULTISELECT);
    if (several) {
        out = FolderOf(a.paths[0]);
        out.push_back('\0');
        nameOffset = WORD(out.size());
        for (const std::string& p : a.paths) {
            out += NameOf(p);
            out.push_back('\0');
        }
    } else {
        out = a.paths[0];
        out.push_back('\0');
        nameOffset = WORD(out.size() - 1 - NameOf(a.paths[0]).size());
    }
    if (!several) out.pop_back(); // the one terminating zero is added below
    size_t needed = out.size() + 1;
    if (!ofn->lpstrFile || needed > ofn->nMaxFile) {
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            WORD size = WORD(std::min<size_t>(needed, 0xFFFF));
            memcpy(ofn->lpstrFile, &size, 2);
        }
        g_lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->lpstrFile[out.size()] = 0;
    ofn->nFileOffset = nameOffset;
    ofn->nFileExtension = 0;
    std::string firstName = NameOf(a.paths[0]);
    size_t dot = firstName.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : firstName.substr(dot + 1);
    if (!several && dot != std::string::npos) ofn->nFileExtension = WORD(nameOffset + dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        size_t n = std::min<size_t>(firstName.size(), ofn->nMaxFileTitle - 1);
        memcpy(ofn->lpstrFileTitle, firstName.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    ofn->nFilterIndex = DWORD(a.filterIndex + 1);
    std::string def = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    if (!def.empty() && cp1252::CompareNoCase(ext, def) != 0)
        ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    else
        ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
    return true;
}

BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
    g_lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        g_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    FileDialogRequest request = RequestOf(ofn, save);
    FileDialogAnswer answer = g_hook ? g_hook(request) : ShowDialog(request, ofn->hwndOwner);
    if (!answer.accepted || answer.paths.empty()) return FALSE;
    return WriteBack(ofn, answer) ? TRUE : FALSE;
}

} // namespace

std::vector<FileFilter> ParseFileFilter(const char* filter) {
    std::vector<FileFilter> out;
    if (!filter) return out;
    const char* p = filter;
    while (*p) {
        const std::string display = p;
        p += display.size() + 1;
        if (!*p) break;
        const std::string patterns = p;
        p += patterns.size() + 1;
        FileFilter f{Trimmed(display), Trimmed(patterns)};
        // The reversed form ("*.xml | XML-Dateien ||") names the patterns first.
        if (IsPatternList(f.display) && !IsPatternList(f.patterns)) std::swap(f.display, f.patterns);
        out.push_back(std::move(f));
    }
    return out;
}

std::string FilterExtension(const FileFilter& filter) {
    const std::string& p = filter.patterns;
    if (p.size() < 3 || p.compare(0, 2, "*.") != 0) return std::string();
    const std::string extension = p.substr(2);
    return extension.find_first_of("*?;. ") == std::string::npos ? extension : std::string();
}

std::string FileFilterFromBars(const char* bars) {
    std::string out = bars ? bars : "";
    for (char& c : out)
        if (c == '|') c = '\0';
    // A filter always ends in two zeros, with or without the closing "||".
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

std::string QtNameFilter(const FileFilter& filter) {
    std::string display = filter.display;
    if (!display.empty() && display.back() == ')') {
        size_t open = display.rfind('(');
        if (open != std::string::npos) display.erase(open);
    }
    while (!display.empty() && display.back() == ' ') display.pop_back();
    std::string patterns;
    for (char c : filter.patterns) patterns.push_back(c == ';' ? ' ' : c);
    if (display.empty()) return patterns;
    return display + " (" + patterns + ")";
}

void SetFileDialogHook(FileDialogHook hook) {
    g_hook = std::move(hook);
}

} // namespace platform::win

using namespace platform::win;

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
    return RunFileDialog(ofn, false);
}

BOOL GetSaveFileName(LPOPENFILENAME ofn) {
    return RunFileDialog(ofn, true);
}

DWORD CommDlgExtendedError() {
    return g_lastError;
}
