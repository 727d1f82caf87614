// A message-box sink that records every box instead of showing it.
#pragma once

#include "core/messageboxsink.h"

#include <vector>

class RecordingMessageBox : public IMessageBoxSink {
public:
    struct Call {
        CString markup;
        UINT style;
        UINT autoClose;
    };
    RecordingMessageBox() { m_previous = SetMessageBoxSink(this); }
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
