// File, path, clipboard and file-dialog helpers. Invariants:
// 1. Both "/" and "\" separate folders; a drive or device name ends at ":". The file-name
//    part follows the later of the last "/" and "\" (or, without them, the last ":").
// 2. MakeUniqueFileName lists the folder once and tests its candidates in memory, without
//    regard to case. It never returns a name that is taken: when all 99,998 candidates are,
//    the result is empty. Between two program copies on one folder only an exclusive create
//    decides who gets a name: ClaimUniqueFileName does that and moves on to the next name
//    when the other copy was faster.
// 3. None of these helpers shows a message: failures are results (FALSE, an empty text).
// 4. The dialog-font metrics and the screen scale factor are measured once per process.
#pragma once

#include "platform/mfc/afx.h"

CString GetFileNamePart(const char* path);
CString GetFolderPart(const char* path);
CString MakeUniquePath(const char* path);
CString MakeUniqueFileName(const char* folder, const char* fileName);
// MakeUniqueFileName, then creates the file empty and exclusively (the caller then writes
// it); tries the next free name when another program took this one first. The file name,
// or empty when no name could be claimed.
CString ClaimUniqueFileName(const char* folder, const char* fileName);
BOOL FileExists(const char* path);
// Copies the bytes of `from` as the file `to`, written whole (platform::WholeFileWrite): a
// failed copy leaves `to` as it was. Last error set on failure, and `failed` (when given) names
// the file it is about: `from` when it could not be read, else `to`.
bool CopyFileBytes(const char* from, const char* to, CString* failed = nullptr);
BOOL DeleteToRecycleBin(const char* path);
BOOL CopyTextToClipboard(const char* text);

CString ChooseDocumentFile();
CString ChooseCsvSaveFile(const char* suggestedName);
bool OpenFileDialog(const char* filter, CString& path, CString& name);
bool SaveFileDialog(const char* filter, const char* defaultExtension, CString& path, CString& name);

struct DialogCharMetrics {
    int averageWidth = 0;
    int height = 0;
};
DialogCharMetrics GetDialogCharMetrics();
void DialogUnitsToPixels(RECT& rect);
SIZE ScaleSizeForDpi(int width, int height);
SIZE ScaleForDpi(int value);
// Forgets the measured metrics and scale factor (a test changed the screen resolution).
void ResetDialogMetricsForTest();
