// CUniMessageBoxSink: connects the code below the user interface to the program's message box.
// Registered once at start-up, it shows the core's boxes (file errors and the like) with
// HtmlMessageBox and answers the main window's hand-over of a worker's box request with
// ShowHtmlMessageFromJson. Invariants:
// 1. While registered it is the one message-box sink; Unregister (or destruction) removes it
//    only when it is still the registered one.
// 2. It adds no behaviour of its own: threads, styles and results are those of the box calls.
#pragma once

#include "core/mainwndstandin.h"
#include "core/messageboxsink.h"

class CUniMessageBoxSink : public IMessageBoxSink, public IJsonMessageBox {
public:
    CUniMessageBoxSink() = default;
    ~CUniMessageBoxSink() override;
    CUniMessageBoxSink(const CUniMessageBoxSink&) = delete;
    CUniMessageBoxSink& operator=(const CUniMessageBoxSink&) = delete;

    void Register();
    void Unregister();

    int ShowMessageBox(const CString& markup, UINT style, UINT autoCloseSeconds) override;
    int ShowQuestionBox(const CString& markup, const CString& captions, UINT style,
                        UINT autoCloseSeconds) override;
    int ShowHtmlMessageFromJson(const XJsonValue& request) override;
};
