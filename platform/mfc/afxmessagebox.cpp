#include "platform/mfc/afxmessagebox.h"

#include "platform/mfc/cstring.h"
#include "platform/sys/codepage.h"
#include "platform/win/window.h"

#include <QMessageBox>

namespace {

int DefaultBox(LPCTSTR text, UINT type) {
    QWidget* owner = platform::win::FrameWidgetOf(GetActiveWindow());
    QString body = QString::fromStdU16String(cp1252::ToUtf16(text ? text : ""));
    QMessageBox box(owner);
    box.setText(body);
    UINT icon = type & 0xF0;
    box.setIcon(icon == MB_ICONERROR         ? QMessageBox::Critical
                : icon == MB_ICONQUESTION    ? QMessageBox::Question
                : icon == MB_ICONEXCLAMATION ? QMessageBox::Warning
                                             : QMessageBox::Information);
    switch (type & 0xF) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

AfxMessageBoxHandler g_handler = nullptr;

} // namespace

AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler) {
    AfxMessageBoxHandler old = g_handler;
    g_handler = handler;
    return old;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    return g_handler ? g_handler(lpszText, nType) : DefaultBox(lpszText, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}
