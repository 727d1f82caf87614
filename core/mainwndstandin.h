// CMainWndStandIn: the main window's side of the hand-over message 0x33 until the window
// layer's main frame takes it over. Made on the user-interface thread, it registers itself as
// the window sink's main window and answers 0x33 there as the frame does:
// 1. lParam is a heap XJsonValue that the handler owns and deletes in every case (also when
//    the message is never handled: the drop rule deletes it); a null lParam answers 0.
// 2. wParam 53357: the value describes a message box, shown through the registered box; the
//    button id is the answer.
// 3. Every other wParam: wParam and the value go to the current page's notification slot,
//    whose result (0 or 1) is the answer.
// 4. Destroying the stand-in (on the user-interface thread) removes it as the main window:
//    later posts and sends fail, senders still waiting fail, queued values are deleted.
#pragma once

#include "core/windowsink.h"

#include <memory>

class XJsonValue;
namespace platform {
class MessageReceiver;
}

// Shows a message box described by a JSON request on the user-interface thread.
class IJsonMessageBox {
public:
    virtual ~IJsonMessageBox() = default;
    virtual int ShowHtmlMessageFromJson(const XJsonValue& request) = 0;
};

// The current page's slot for frame notifications.
class IPageSlot {
public:
    virtual ~IPageSlot() = default;
    virtual bool RouteToOwnedDialogs(int code, XJsonValue* value) = 0;
};

class CMainWndStandIn {
public:
    CMainWndStandIn(IJsonMessageBox* box, IPageSlot* page);
    ~CMainWndStandIn();
    CMainWndStandIn(const CMainWndStandIn&) = delete;
    CMainWndStandIn& operator=(const CMainWndStandIn&) = delete;

    void SetPage(IPageSlot* page) { m_page = page; }
    // The handle under which the stand-in is known to the window sink.
    HANDLE GetHandle() const { return const_cast<CMainWndStandIn*>(this); }
    LRESULT OnDeliverObject(WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    IJsonMessageBox* m_box;
    IPageSlot* m_page;
    std::unique_ptr<platform::MessageReceiver> m_receiver;
    std::shared_ptr<IWindowSink> m_sink;
};
