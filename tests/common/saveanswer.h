// The save dialog of the shell service answers with a path the test chose, and remembers the
// file name the program proposed.
#pragma once

#include "core/shellui.h"

#include <string>
#include <utility>

class SaveAnswer : public IShellUi {
public:
    explicit SaveAnswer(std::string path) : m_path(std::move(path)) { m_previous = SetShellUi(this); }
    ~SaveAnswer() override { SetShellUi(m_previous); }
    bool RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) override {
        asked = request.initialName.GetString();
        path = m_path.c_str();
        name = path.Mid(path.ReverseFind('/') + 1);
        return true;
    }
    bool SetClipboardText(const CString&) override { return false; }
    bool GetUiFontMetrics(int, int&, int&) override { return false; }
    std::string asked;

private:
    std::string m_path;
    IShellUi* m_previous = nullptr;
};
