#include "frame_fixture.h"

// Each target handles its own command and every command of the targets after it, so the
// target that answers shows the routing order.
BEGIN_MESSAGE_MAP(RoutingApp, CWinApp)
ON_COMMAND(kCmdPage, OnApp)
ON_COMMAND(kCmdApp, OnApp)
ON_COMMAND(kCmdLow, OnApp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(RoutingChild, CMainChildFrame)
ON_COMMAND(kCmdPage, OnChild)
ON_COMMAND(kCmdApp, OnChild)
ON_COMMAND(kCmdChild, OnChild)
ON_COMMAND(kCmdLow, OnChild)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(TestMainFrame, CMDIFrameWnd)
ON_COMMAND(kCmdPage, OnMain)
ON_COMMAND(kCmdApp, OnMain)
ON_COMMAND(kCmdChild, OnMain)
ON_COMMAND(kCmdMain, OnMain)
ON_COMMAND(kCmdLow, OnMain)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(ProbePage, CMainChildDlg)
ON_COMMAND(kCmdPage, OnPage)
END_MESSAGE_MAP()
