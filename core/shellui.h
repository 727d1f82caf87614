// What the file helpers need of the desktop: the open and save file dialogs, the clipboard
// and the metrics of the user-interface font. Invariants:
// 1. Nothing below the user interface opens a dialog or touches the clipboard itself; the
//    window layer registers these calls at start-up.
// 2. Without a registration a dialog counts as cancelled, the clipboard as unavailable and
//    the font as unmeasured, so callers take their failure paths.
#pragma once

#include "platform/mfc/afx.h"

// The file dialog's option words as the class library's dialogs take them.
constexpr DWORD kOfnOverwritePrompt = 0x00000002;
constexpr DWORD kOfnHideReadOnly = 0x00000004;
constexpr DWORD kOfnFileMustExist = 0x00001000;
constexpr DWORD kOfnExplorer = 0x00080000;

struct FileDialogRequest {
    bool save = false;
    // Pairs of description and pattern separated by "|", ending in "||".
    CString filter;
    // Appended to a typed name without extension; without a leading ".".
    CString defaultExtension;
    CString initialName;
    DWORD flags = 0;
};

class IShellUi {
public:
    virtual ~IShellUi() = default;
    // Runs the dialog modally; true with the full path and the file name on OK.
    virtual bool RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) = 0;
    // Puts the text on the clipboard as CF_TEXT; false when the clipboard is unavailable.
    virtual bool SetClipboardText(const CString& text) = 0;
    // The average character width and the height (TEXTMETRIC) of the user-interface font at
    // the size in points, in pixels; false when it cannot be measured.
    virtual bool GetUiFontMetrics(int points, int& averageWidth, int& height) = 0;
};

// Registers the desktop calls (null removes them); returns the previous registration.
IShellUi* SetShellUi(IShellUi* ui);
IShellUi* GetShellUi();
