// Helpers of the invoice record and the pages: the percent text, the document path, the red
// amount text, the safe file name, the text-file save dialog and the clipboard's documents.
// Invariants:
// 1. A clipboard or chosen file counts as a document only by its last extension (".pdf" or
//    ".xml", case ignored) and by its content: "%PDF-", or "<" after optional white space and
//    a UTF-8 byte-order mark.
// 2. The clipboard's files are taken only when it offers files and neither text nor a bitmap
//    of its own; file URLs offered beside their plain-text form count as files.
#pragma once

#include "core/clipboarddocs.h"
#include "platform/mfc/afx.h"

CString FormatProzent(int rate);
// The same text written into `out`, reusing its buffer.
void FormatProzentTo(CString& out, int rate);
CString GetDocFileName(uint32_t id);
CString FormatBetragMarkup(int cents);
// The same for balances and sums, which may leave the int32 range.
CString FormatBetragMarkup64(int64_t cents);
CString MakeFileNameSafe(const char* text);
// The save dialog for a text file ("Textdatei" filter) proposing the name of string
// defaultNameId; a name typed without a suffix gets the proposed name's. Empty when cancelled.
CString AskTextFileName(UINT defaultNameId);
int GetClipboardDocFiles(CStringArray& files);
CString GetClipboardDocFile();
// Invariant 1 for one path.
bool IsDocumentFile(const char* path);
