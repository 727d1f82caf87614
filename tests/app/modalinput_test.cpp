// A message box over the main window keeps the mouse and the keys from the command bar, the
// side bar and the page, as a modal box keeps them from the window it disabled. The bar's item
// under the mouse holds the capture when the box opens (as it does after the click that opened
// the box), and clicks on the bar's "Suchen" and the side bar's "Firmenliste", F1 and Ctrl+N,
// all given as Qt gives real input to the windows under the mouse, run no command and open
// nothing until the box is answered; afterwards the side bar's click shows its page.
#include "app/mainframe.h"
#include "resources/resource.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"
#include "ui/htmlmessagebox.h"
#include "ui/uniboxdlg.h"

#include <QTest>
#include <QTimer>

#include <set>
#include <vector>

namespace {

constexpr UINT kBarSearch = 32822; // "Suchen" in the invoice list's command bar

void RecordCommand(const platform::win::MessageEvent& e, void* commands) {
    if (e.message == WM_COMMAND) static_cast<std::vector<UINT>*>(commands)->push_back(LOWORD(e.wParam));
}

class ModalInputTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        OpenFrame(1400, 700);
        Command(ID_PAGE_OPEN);
    }
    void TearDown() override {
        platform::win::SetMessageRecorder(nullptr, nullptr);
        CUniBoxDlg::InitHook() = nullptr;
        CloseFrame();
        InvoiceFolder::TearDown();
    }
    // The bar item's place in the items row.
    QPoint BarItem(UINT command) const {
        const CMetroItemArray& items = frame->m_wndMetroBar.m_items.GetItems();
        for (int i = 0; i < items.GetSize(); ++i)
            if (items.GetAt(i)->m_command == command && items.GetAt(i)->m_enabled && !items.GetAt(i)->m_menu)
                return CentreOf(items.GetAt(i)->m_rect);
        ADD_FAILURE() << "no enabled item " << command;
        return QPoint();
    }
    QPoint SideBarEntry(UINT command) const {
        CGroupCtrl2& groups = frame->m_wndSideBar.m_taskGroups;
        for (int i = 0; i < groups.GetRecordCount(); ++i)
            if (groups.GetRecord(i)->m_commandId == command) return CentreOf(groups.GetRecord(i)->m_rect);
        ADD_FAILURE() << "no side bar entry " << command;
        return QPoint();
    }
    // The mouse moves onto `at` in the window and clicks there.
    static void MoveAndClick(HWND hwnd, QPoint at) {
        MoveMouse(hwnd, at);
        Click(hwnd, POINT{at.x(), at.y()});
    }
    // The clicks and keys of the test, on the bar, the side bar and the frame.
    void ClickAndType() {
        MoveAndClick(frame->m_wndMetroBar.m_items.m_hWnd, BarItem(kBarSearch));
        MoveAndClick(frame->m_wndSideBar.m_taskGroups.m_hWnd, SideBarEntry(ID_PAGE_COMPANIES));
        for (QWidget* w :
             {platform::win::FrameWidgetOf(frame->m_hWnd), platform::win::ClientWidgetOf(frame->m_hWnd)}) {
            QTest::keyClick(w, Qt::Key_F1);
            QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
        }
        Pump();
    }
};

TEST_F(ModalInputTest, NothingReachesTheBarsAndThePageWhileAMessageBoxIsOpen) {
    const HWND bar = frame->m_wndMetroBar.m_items.m_hWnd;
    MoveMouse(bar, BarItem(kAboutCommand)); // hovered: the row holds the capture
    ASSERT_EQ(::GetCapture(), bar);
    CMainChildDlg* const page = frame->GetChildFrame()->GetPage();

    std::vector<UINT> commands;
    std::set<HWND> windowsWhileOpen;
    HWND captureWhileOpen = bar;
    int dialogsOverTheBox = 0;
    CUniBoxDlg::InitHook() = [&](CUniBoxDlg* box) {
        QTimer::singleShot(0, [&, box] {
            captureWhileOpen = ::GetCapture();
            // A dialog that opened over the box is counted and cancelled, so the test goes on.
            QTimer guard;
            QObject::connect(&guard, &QTimer::timeout, [&] {
                if (HWND over = platform::win::InnermostModalWindow(); over && over != box->m_hWnd) {
                    ++dialogsOverTheBox;
                    ::PostMessage(over, WM_COMMAND, IDCANCEL, 0);
                }
            });
            guard.start(20);
            platform::win::SetMessageRecorder(&RecordCommand, &commands);
            ClickAndType();
            platform::win::SetMessageRecorder(nullptr, nullptr);
            for (HWND h : platform::win::TopLevelWindows())
                if (::IsWindowVisible(h)) windowsWhileOpen.insert(h);
            box->EndDialog(IDOK);
        });
    };
    EXPECT_EQ(HtmlMessageBox("<h1>Pdf-Datei erstellt</h1><br><br>Die Pdf-Datei wurde erfolgreich erstellt.",
                             MB_ICONINFORMATION),
              IDOK);
    CUniBoxDlg::InitHook() = nullptr;
    Pump();
    EXPECT_EQ(captureWhileOpen, nullptr);
    EXPECT_TRUE(commands.empty()) << commands.size() << " commands, the first " << commands.front();
    EXPECT_EQ(windowsWhileOpen.size(), 2u) << "the frame and the box only";
    EXPECT_EQ(dialogsOverTheBox, 0);
    EXPECT_EQ(frame->GetChildFrame()->GetPage(), page) << "the page changed";

    // Answered: the side bar's click shows the company list.
    MoveAndClick(frame->m_wndSideBar.m_taskGroups.m_hWnd, SideBarEntry(ID_PAGE_COMPANIES));
    Pump();
    EXPECT_NE(frame->GetChildFrame()->GetPage(), page) << "the company list did not come";
}

} // namespace
