// A text file and a ZIP archive that holds one text file, read and written alike. Invariants:
// 1. A path whose last four characters are ".zip" (any case) names an archive; its one
//    entry is named like the archive's file name without ".zip", without any folder.
// 2. Reading never shows anything: every failure (missing file, damaged archive, missing
//    entry, wrong password, an entry above 100 MB) gives an empty text.
// 3. The derived archive password (MakeZipPassword) only opens encrypted archives; the
//    writer never encrypts.
// 4. Writing replaces the target in one step: a plain text goes through a temporary file in
//    the same folder, an archive is completed by the ZIP library before it takes the name.
//    Write failures are reported through the message-box sink, in English, untranslated.
#pragma once

#include "platform/mfc/afx.h"

CString ReadTextFromZipOrFile(const char* path);
BOOL WriteSingleEntryZip(const char* path, const CString& text);
// The password of a protected archive, derived from its file name; empty when the name
// before its first "." is empty.
CString MakeZipPassword(const char* archivePath);
