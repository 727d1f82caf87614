// The demonstration dialog with every standard class, filled with sample data and written to a
// PNG in the build folder for people to look at: once offscreen in this process, and once under
// a real X server by running this test binary again inside xvfb-run (skipped when it is not
// installed). The pictures are grabbed from the window's widgets, not from the screen.
#include "wintest.h"

#include "platform/sys/codepage.h"
#include "platform/win/resources.h"
#include "tests/resources/testresource.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <cstdlib>
#include <set>

#if __has_include("platform/win/listview_types.h")
#include "platform/win/listview_types.h"
#endif

using namespace wintest;

namespace {

// Messages of the controls (Win32 values) for filling them.
#ifndef CB_ADDSTRING
#define CB_ADDSTRING 0x0143
// The guard above asks for CB_ADDSTRING alone, so a header that brings that name has to bring
// CB_SETCURSEL with it.
#define CB_SETCURSEL 0x014E
#endif
#ifndef LB_ADDSTRING
#define LB_ADDSTRING 0x0180
#define LB_SETCURSEL 0x0186
#endif
#ifndef PBM_SETPOS
#define PBM_SETPOS (WM_USER + 2)
#endif

// Answers two messages and leaves the rest to the dialog's default handling by returning FALSE.
// TRUE for WM_INITDIALOG lets the dialog choose the first focus itself.
INT_PTR CALLBACK DemoProc(HWND dlg, UINT m, WPARAM, LPARAM l) {
    if (m == WM_INITDIALOG) return TRUE;
    if (m != WM_DRAWITEM) return FALSE;
    // The owner-drawn button: a coloured panel with its caption.
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    HBRUSH brush = CreateSolidBrush(RGB(0xBF, 0xD6, 0xF8));
    FillRect(dis->hDC, &dis->rcItem, brush);
    // FillRect needs the brush just for the call, so it is deleted at once and each repaint leaves
    // no GDI object behind.
    DeleteObject(brush);
    SetBkMode(dis->hDC, TRANSPARENT);
    RECT r = dis->rcItem;
    DrawText(dis->hDC, "Eigene Zeichnung", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &r);
    // The returned TRUE says only that the message was handled; the answer to the sender travels
    // in DWLP_MSGRESULT. It is set last, since a message handled in between could overwrite it.
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

void Fill(HWND dlg) {
    SetDlgItemText(dlg, IDC_DEMO_EDIT, "M\xFCller & S\xF6hne GmbH");
    SetDlgItemText(dlg, IDC_DEMO_MULTI, "Rechnung 2024-117\r\nZahlbar bis 31.01. ohne Abzug");
    // The second word is split after its escape because a hex escape takes each hex digit that
    // follows: in one piece, \xDC would swallow the b and the e.
    for (const char* s : {"Bar",
                          "\xDC"
                          "berweisung",
                          "Lastschrift"}) {
        SendDlgItemMessage(dlg, IDC_DEMO_COMBO, CB_ADDSTRING, 0, LPARAM(s));
        SendDlgItemMessage(dlg, IDC_DEMO_DROPLIST, CB_ADDSTRING, 0, LPARAM(s));
    }
    // Indexes count from zero, so 2 in the line below is the last of the three entries.
    SendDlgItemMessage(dlg, IDC_DEMO_COMBO, CB_SETCURSEL, 1, 0);
    SendDlgItemMessage(dlg, IDC_DEMO_DROPLIST, CB_SETCURSEL, 2, 0);
    for (const char* s : {"B\xFCromaterial", "Porto", "Miete", "Telefon", "Reisekosten"})
        SendDlgItemMessage(dlg, IDC_DEMO_LIST, LB_ADDSTRING, 0, LPARAM(s));
    SendDlgItemMessage(dlg, IDC_DEMO_LIST, LB_SETCURSEL, 1, 0);
    CheckDlgButton(dlg, IDC_DEMO_CHECK, BST_CHECKED);
    // Checks the button named last and clears the others between the first two ids.
    CheckRadioButton(dlg, IDC_DEMO_RADIO1, IDC_DEMO_RADIO2, IDC_DEMO_RADIO2);
    SendDlgItemMessage(dlg, IDC_DEMO_PROGRESS, PBM_SETPOS, 60, 0);
#ifdef LVM_INSERTCOLUMN
    HWND list = GetDlgItem(dlg, IDC_DEMO_LISTVIEW);
    const char* columns[] = {"Firma", "Datum", "Betrag"};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = i == 0 ? 150 : 100;
        col.pszText = const_cast<char*>(columns[i]);
        // The column description lives on the stack; that is enough because SendMessage returns
        // after the control has handled the message.
        SendMessage(list, LVM_INSERTCOLUMN, i, LPARAM(&col));
    }
    const char* rows[][3] = {{"M\xFCller GmbH", "12.01.2024", "1.190,00 EUR"},
                             {"Stadtwerke", "15.01.2024", "84,30 EUR"},
                             {"B\xFCro Schmidt", "20.01.2024", "249,90 EUR"}};
    for (int r = 0; r < 3; ++r) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        // Rows are inserted at 0, 1 and 2, each behind the one before, so r is also the row number
        // for the texts set below.
        item.iItem = r;
        item.pszText = const_cast<char*>(rows[r][0]);
        SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
        // Column 0 came with the inserted item, so the loop starts at 1. LVM_SETITEMTEXT takes the
        // row as WPARAM and the column from iSubItem.
        for (int c = 1; c < 3; ++c) {
            LVITEM sub{};
            sub.iSubItem = c;
            sub.pszText = const_cast<char*>(rows[r][c]);
            SendMessage(list, LVM_SETITEMTEXT, r, LPARAM(&sub));
        }
    }
#endif
}

// A path in the environment wins, which is how the X server test tells its child process where to
// write; an empty value counts as none.
QString OutputPath() {
    if (const char* env = std::getenv("ZULAUF_DEMO_PNG"); env && *env) return QString::fromLocal8Bit(env);
    return QDir::current().absoluteFilePath("demo_dialog_offscreen.png");
}

// Adds nothing to WinTest, but its name is part of the --gtest_filter text below, so the two must
// be renamed together.
class DemoDialog : public WinTest {};

TEST_F(DemoDialog, RendersToPng) {
    HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_DEMO), nullptr, DemoProc, 0);
    ASSERT_TRUE(dlg);
    Fill(dlg);
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    Pump();
    // Every control whose class exists was made.
    const auto* t = platform::res::FindDialog(IDD_DEMO);
    std::vector<std::string> missing;
    int made = 0;
    // Walks the dialog's direct children; windows that a control makes inside itself are not
    // counted.
    for (HWND c = GetTopWindow(dlg); c; c = GetWindow(c, GW_HWNDNEXT)) ++made;
    for (int i = 0; i < t->itemCount; ++i)
        if (!platform::win::FindClass(t->items[i].className)) missing.push_back(t->items[i].className);
    // Each template item was either made or has an unknown class. An item whose class exists but
    // whose creation failed leaves the sum one short.
    EXPECT_EQ(made + int(missing.size()), t->itemCount);
    for (const std::string& m : missing)
        std::fprintf(stderr, "demo dialog: no window class \"%s\" yet\n", m.c_str());

    QWidget* frame = platform::win::FrameWidgetOf(dlg);
    ASSERT_TRUE(frame);
    QImage image = frame->grab().toImage();
    RECT rc;
    GetClientRect(dlg, &rc);
    // A client rectangle starts at 0, 0, so right and bottom are its size. The picture may be
    // larger because it is taken from the frame widget.
    EXPECT_GE(image.width(), rc.right);
    EXPECT_GE(image.height(), rc.bottom);
    // A dialog face with controls on it, not an empty picture.
    std::set<QRgb> colours;
    // Every third pixel in both directions, about a ninth of the picture, is enough to tell drawn
    // controls from a plain face.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    QString path = OutputPath();
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    std::fprintf(stderr, "demo dialog written to %s\n", path.toLocal8Bit().constData());
    DestroyWindow(dlg);
}

TEST_F(DemoDialog, RendersUnderARealXServer) {
    // The child process has this variable set, so it cannot start a further X server from here.
    if (std::getenv("ZULAUF_DEMO_PNG")) GTEST_SKIP() << "this is the run inside the X server";
    QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed: the demonstration dialog was rendered offscreen only";
    QString png = QDir::current().absoluteFilePath("demo_dialog_xvfb.png");
    // A picture left by an earlier run would satisfy the existence check below even if this run
    // wrote none.
    QFile::remove(png);
    QProcess run;
    // The two values are added to a copy of the current environment, so the child keeps its search
    // path and other settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ZULAUF_DEMO_PNG", png);
    run.setProcessEnvironment(env);
    // Both output streams arrive in one text, which the checks below print when the child run
    // fails.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(xvfb,
              {"-a", QCoreApplication::applicationFilePath(), "--gtest_filter=DemoDialog.RendersToPng"});
    ASSERT_TRUE(run.waitForFinished(90000)) << "xvfb-run did not finish";
    QByteArray output = run.readAll();
    // A failed check in the child makes its test binary exit with a nonzero code, so it fails this
    // test too.
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(png)) << output.toStdString();
    // Loading the file also catches one that exists but holds no readable picture.
    QImage image(png);
    EXPECT_FALSE(image.isNull());
}

} // namespace
