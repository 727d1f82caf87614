// CDesktopShellUi: the desktop calls that the code below the user interface reaches through
// IShellUi: the file dialogs, the clipboard text and the metrics of the user-interface font.
// Registered by the application at start-up, removed at exit.
#pragma once

#include "core/shellui.h"

class CDesktopShellUi : public IShellUi {
public:
    bool RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) override;
    bool SetClipboardText(const CString& text) override;
    bool GetUiFontMetrics(int points, int& averageWidth, int& height) override;
};
