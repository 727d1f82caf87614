/*
 * Reads and writes a text at a path whose ending decides between a plain file and a ZIP archive.
 * Both directions ask IsArchiveName first, and an archive path then goes through EntryName for the
 * entry to look up or store. Reading gives the ZIP reader a way to derive the password from the
 * archive's own name; writing turns the ZIP writer's result into a message and FALSE.
 */
#include "core/singleentryzip.h"
#include "core/markupescape.h"

#include "core/filehelpers.h"

#include "core/messageboxsink.h"
#include "core/texthelpers.h"
#include "core/textscrambler.h"
#include "platform/crypto/sha256.h"
#include "platform/sys/wholefilewrite.h"
#include "platform/win/crlf.h"
#include "platform/zip/zipentry.h"

namespace {

// The scrambler's offset for archive passwords: fixed, so the password can be derived again.
const int kZipPasswordOffset = 37;
const size_t kMaxEntryBytes = size_t(100) * 1024 * 1024;

// The length test keeps shorter paths out, so EntryName can cut four characters without going
// below zero.
bool IsArchiveName(const CString& path) {
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".zip") == 0;
}

CString EntryName(const CString& archivePath) {
    return GetFileNamePart(archivePath.Left(archivePath.GetLength() - 4));
}

// Each line gets a '\n' because ReadString drops the line end, so "a", CR LF, "b" becomes "a\nb\n"
// even when the last line of the file has no line end.
CString ReadTextFile(const char* path) {
    CString text;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return text;
    try {
        CString line;
        while (file.ReadString(line)) {
            text += line;
            text += '\n';
        }
    } catch (CException* e) {
        // The class library throws exceptions by pointer, so the handler has to release them.
        // Lines read before the error are dropped: the caller gets the whole text or nothing.
        e->Delete();
        text.Empty();
    }
    file.Close();
    return text;
}

BOOL WriteTextFile(const char* path, const CString& text) {
    return platform::WriteWholeFile(path, WithCrLf(text.GetString())) ? TRUE : FALSE;
}

// The name is escaped because the message box reads markup, and a "<" in a file name would
// otherwise count as a tag.
void ShowZipError(CFormatText format, const CString& name) {
    CString message;
    message.Format(format, EscapeMarkup(name).GetString());
    ShowMessageBoxThroughSink(message, 0 /* MB_OK */);
}

} // namespace

// Uses the name up to its first ".", unlike EntryName: "report.v2.zip" derives from "report" while
// its entry is "report.v2". The offset must stay nonzero, since 0 would draw a random one and give
// another password on each call.
CString MakeZipPassword(const char* archivePath) {
    CString name = GetNameBeforeDot(GetFileNamePart(archivePath ? archivePath : ""));
    if (name.IsEmpty()) return CString();
    CString scrambled = EncodeScrambled(name, kZipPasswordOffset);
    return CString(platform::Sha256Hex(scrambled.view()));
}

CString ReadTextFromZipOrFile(const char* path) {
    CString target = path ? path : "";
    if (!IsArchiveName(target)) return ReadTextFile(target);
    std::string text;
    auto password = [&target] { return MakeZipPassword(target).str(); };
    if (!platform::ReadZipEntry(target.str(), EntryName(target).str(), password, kMaxEntryBytes, &text))
        return CString();
    return CString(std::move(text));
}

BOOL WriteSingleEntryZip(const char* path, const CString& text) {
    CString target = path ? path : "";
    if (!IsArchiveName(target)) return WriteTextFile(target, text);
    CString entry = EntryName(target);
    std::string error;
    // The text goes into the archive as it is, whereas WriteTextFile passes it through WithCrLf
    // first.
    switch (platform::WriteZipEntry(target.str(), entry.str(), text.str(), &error)) {
    case platform::ZipWriteResult::Ok:
        return TRUE;
    case platform::ZipWriteResult::CreateFailed:
        ShowZipError("Failed to create zipfile %s", target);
        break;
    case platform::ZipWriteResult::AppendFailed:
        ShowZipError("Failed to append new entry %s to zip", entry);
        break;
    case platform::ZipWriteResult::ContentFailed:
        ShowZipError("Failed to append content for zip-entry %s", entry);
        break;
    case platform::ZipWriteResult::WriteFailed:
        ShowMessageBoxThroughSink(EscapeMarkup(CString(error)), 0);
        break;
    }
    return FALSE;
}
