// Answers every message box of the program with OK and remembers its text.
#pragma once

#include "ui/uniboxdlg.h"

#include <QTimer>

#include <string>
#include <vector>

struct BoxRecorder {
    std::vector<std::string> texts;
    BoxRecorder() {
        CUniBoxDlg::InitHook() = [this](CUniBoxDlg* box) {
            texts.push_back(box->m_text.GetString());
            QTimer::singleShot(0, [box] { box->EndDialog(IDOK); });
        };
    }
    ~BoxRecorder() { CUniBoxDlg::InitHook() = nullptr; }
};
