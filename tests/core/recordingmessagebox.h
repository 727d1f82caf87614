// A message-box sink that records every box instead of showing it.
#pragma once

#include "core/fileerrorbox.h"
#include "core/messageboxsink.h"

#include <vector>

class RecordingMessageBox : public IMessageBoxSink {
public:
    struct Call {
        CString markup;
        UINT style;
        UINT autoClose;
    };
    // Each recorder stands for a command of the user's: a file error an earlier one was told is
    // told again (core/fileerrorbox.h, invariant 3).
    RecordingMessageBox() {
        m_previous = SetMessageBoxSink(this);
        EndFileErrorCommand();
    }
    ~RecordingMessageBox() override { SetMessageBoxSink(m_previous); }
    int ShowMessageBox(const CString& markup, UINT style, UINT autoClose) override {
        calls.push_back({markup, style, autoClose});
        return answer;
    }
    std::vector<Call> calls;
    int answer = 1;

private:
    IMessageBoxSink* m_previous = nullptr;
};
