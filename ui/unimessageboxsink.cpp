/*
 * Forwards box requests made through the core's interface to the HTML message-box functions, once
 * the object has been put into the sink slot.
 */
#include "ui/unimessageboxsink.h"

#include "ui/htmlmessagebox.h"

CUniMessageBoxSink::~CUniMessageBoxSink() {
    Unregister();
}

void CUniMessageBoxSink::Register() {
    SetMessageBoxSink(this);
}

void CUniMessageBoxSink::Unregister() {
    // SetMessageBoxSink returns the sink it replaces, so the slot is briefly empty before another
    // object's sink is put back.
    IMessageBoxSink* previous = SetMessageBoxSink(nullptr);
    // Someone else's sink stays in place.
    if (previous != this) SetMessageBoxSink(previous);
}

int CUniMessageBoxSink::ShowMessageBox(const CString& markup, UINT style, UINT autoCloseSeconds) {
    return HtmlMessageBox(markup, style, int(autoCloseSeconds));
}

int CUniMessageBoxSink::ShowQuestionBox(const CString& markup, const CString& captions, UINT style,
                                        UINT autoCloseSeconds) {
    return HtmlQuestionBox(markup, captions, style, int(autoCloseSeconds));
}

int CUniMessageBoxSink::ShowHtmlMessageFromJson(const XJsonValue& request) {
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::ShowHtmlMessageFromJson(request);
}
