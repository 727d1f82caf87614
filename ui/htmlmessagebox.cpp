/*
 * Shows message and question boxes for callers on any thread. On the user-interface thread a call
 * builds a CUniBoxDlg and runs it modally; elsewhere SendRequest packs the same arguments into a
 * JSON object and waits for the main window's answer. ShowHtmlMessageFromJson unpacks such an
 * object and calls the same public functions again. The variants taking text numbers load their
 * texts first and then follow the same path.
 */
#include "ui/htmlmessagebox.h"

#include "core/jsonhandover.h"
#include "core/translationtable.h"
#include "core/windowsink.h"
#include "core/xjsonvalue.h"
#include "platform/win/uithread.h"
#include "ui/uniboxdlg.h"

namespace {

constexpr UINT kDefaultStyle = 48;

// A worker's request: sent to the main window, answered there; 2 when nobody can answer.
int SendRequest(const char* text, const char* captions, UINT style, int seconds) {
    auto sink = GetWindowSink();
    if (!sink || !sink->HasMainWindow()) return IDCANCEL;
    XJsonValue request;
    request.MakeContainer(JSON_OBJECT);
    request.AddString("html", text ? text : "");
    if (captions) request.AddString("buttons", captions);
    request.AddInt("style", int(style));
    request.AddInt("autoclose", seconds);
    int answer = SendJsonToMainWnd(request);
    return answer ? answer : IDCANCEL;
}

int RunBox(CUniBoxDlg& box) {
    INT_PTR result = box.DoModal();
    // DoModal answers -1 or 0 when the dialog could not be run; both become IDCANCEL, so callers
    // see a positive button number.
    return result <= 0 ? IDCANCEL : int(result);
}

} // namespace

CString MakeFirstLineHeading(const CString& text) {
    int end = text.Find("<br>");
    if (end < 0) return text;
    CString first = text.Left(end);
    if (first.Find("<strong>") < 0) return text;
    first.Replace("<strong>", "<h1>");
    first.Replace("</strong>", "</h1><br>");
    // The kept tail still starts with its own "<br>": "<strong>Done</strong><br>Saved" becomes
    // "<h1>Done</h1><br><br>Saved".
    return first + text.Mid(end);
}

int HtmlMessageBox(const char* text, UINT style, int seconds) {
    if (!platform::win::IsUserInterfaceThread()) return SendRequest(text, nullptr, style, seconds);
    CUniBoxDlg box(MakeFirstLineHeading(CString(text ? text : "")), style, seconds);
    return RunBox(box);
}

int HtmlMessageBoxId(UINT textId, UINT style, int seconds) {
    CString text;
    LoadText(text, textId);
    return HtmlMessageBox(text, style, seconds);
}

int HtmlQuestionBox(const char* text, const char* captions, UINT style, int seconds) {
    if (!platform::win::IsUserInterfaceThread())
        return SendRequest(text, captions ? captions : "", style, seconds);
    CUniBoxDlg box(CString(text ? text : ""), style, seconds);
    CString all(captions ? captions : "");
    if (!all.IsEmpty()) {
        int start = 0;
        // "Yes||Later" fills the captions with "Yes", an empty text and "Later". A start of -1
        // marks that the last part was taken, and anything after a third bar is ignored.
        for (int i = 0; i < 3 && start >= 0; ++i) {
            int bar = all.Find('|', start);
            box.m_captions[i] = bar < 0 ? all.Mid(start) : all.Mid(start, bar - start);
            start = bar < 0 ? -1 : bar + 1;
        }
    }
    return RunBox(box);
}

int HtmlQuestionBoxId(const char* text, UINT captionsId, UINT style, int seconds) {
    CString captions;
    LoadText(captions, captionsId);
    return HtmlQuestionBox(text, captions, style, seconds);
}

int HtmlQuestionBoxIds(UINT textId, UINT captionsId, UINT style) {
    CString text, captions;
    LoadText(text, textId);
    LoadText(captions, captionsId);
    return HtmlQuestionBox(text, captions, style, 0);
}

int ShowHtmlMessageFromJson(const XJsonValue& request) {
    CString text = request.Get("html").GetText();
    UINT style = request.Has("style") ? UINT(request.Get("style").GetInt()) : kDefaultStyle;
    CString captions = request.Get("buttons").GetText();
    int seconds = request.Has("autoclose") ? request.Get("autoclose").GetInt() : 0;
    if (!captions.IsEmpty()) return HtmlQuestionBox(text, captions, style, seconds);
    return HtmlMessageBox(text, style, seconds);
}
