// CDesktopShellUi: what the file helpers need of the desktop, given by the window layer: the
// open and save file dialogs, the clipboard and the metrics of the user-interface font.
// Invariants:
// 1. While registered it is the one shell UI; Unregister (or destruction) removes it only when
//    it is still the registered one.
// 2. Every failure is a result (false), never a message: the callers decide what to show.
#pragma once

#include "core/shellui.h"

class CDesktopShellUi : public IShellUi {
public:
    CDesktopShellUi() = default;
    ~CDesktopShellUi() override;
    CDesktopShellUi(const CDesktopShellUi&) = delete;
    CDesktopShellUi& operator=(const CDesktopShellUi&) = delete;

    void Register();
    void Unregister();

    bool RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) override;
    bool SetClipboardText(const CString& text) override;
    bool GetUiFontMetrics(int points, int& averageWidth, int& height) override;
};
