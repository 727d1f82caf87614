// Answers every message box of the program with `answer` (OK unless set) and remembers its text.
#pragma once

#include "core/fileerrorbox.h"
#include "ui/uniboxdlg.h"

#include <QTimer>

#include <string>
#include <vector>

struct BoxRecorder {
    std::vector<std::string> texts;
    int answer = IDOK;
    BoxRecorder() {
        EndFileErrorCommand(); // a command of its own (core/fileerrorbox.h, invariant 3)
        CUniBoxDlg::InitHook() = [this](CUniBoxDlg* box) {
            texts.push_back(box->m_text.GetString());
            const int given = answer;
            QTimer::singleShot(0, [box, given] { box->EndDialog(given); });
        };
    }
    ~BoxRecorder() { CUniBoxDlg::InitHook() = nullptr; }
};
