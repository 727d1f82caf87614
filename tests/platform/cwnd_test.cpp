// The class library's window objects: run-time classes, message maps, command routing,
// reflection, subclassing, pre-translation and auto-delete.
#include "wintest.h"

#include "platform/mfc/afxwin.h"

using namespace wintest;

namespace {

// The number is assigned at run time, so it cannot be a constant. It is the same for every
// registration of this string.
UINT g_quandor = RegisterWindowMessage("MSG_QUANDOR");

// Writes each handled message with its arguments into a log, so that the tests can compare both
// order and values. The dynamic-creation macros also let it be made from its class name.
class CTestWnd : public CWnd {
    DECLARE_DYNCREATE(CTestWnd)
public:
    std::vector<std::string> log;
    BOOL saveEnabled = TRUE;
    BOOL swallowKeys = FALSE;
    // TRUE ends the way of the message, so it is never dispatched; FALSE lets it go on. Only key
    // presses are taken, and only on request.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (swallowKeys && pMsg->message == WM_KEYDOWN) {
            log.push_back("pretranslate");
            return TRUE;
        }
        return FALSE;
    }

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint pt) {
        log.push_back("down " + std::to_string(flags) + " " + std::to_string(pt.x) + "," +
                      std::to_string(pt.y));
    }
    afx_msg void OnSize(UINT, int cx, int cy) {
        log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnSave() { log.push_back("save"); }
    // This flag also decides whether command 100 runs at all, because the update handler is asked
    // before a command is carried out.
    afx_msg void OnUpdateSave(CCmdUI* ui) { ui->Enable(saveEnabled); }
    afx_msg void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    afx_msg void OnOkClicked() { log.push_back("ok clicked"); }
    // What is stored in the result becomes the answer of WM_NOTIFY, here 5.
    afx_msg void OnItemClick(NMHDR* nm, LRESULT* result) {
        log.push_back("notify " + std::to_string(nm->idFrom));
        *result = 5;
    }
    afx_msg LRESULT OnPrivate(WPARAM w, LPARAM) {
        log.push_back("private " + std::to_string(w));
        return 77;
    }
    afx_msg LRESULT OnQuandor(WPARAM, LPARAM) {
        log.push_back("quandor");
        return 1;
    }
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
        log.push_back("parent drawitem " + std::to_string(id));
        // The base passes the request on to the control; without this call the child's DrawItem
        // would not run.
        CWnd::OnDrawItem(id, dis);
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestWnd, CWnd)

BEGIN_MESSAGE_MAP(CTestWnd, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_COMMAND(100, OnSave)
ON_UPDATE_COMMAND_UI(100, OnUpdateSave)
ON_COMMAND_RANGE(200, 210, OnRange)
ON_BN_CLICKED(IDOK, OnOkClicked)
ON_NOTIFY(NM_CLICK, 300, OnItemClick)
ON_MESSAGE(WM_USER + 104, OnPrivate)
ON_REGISTERED_MESSAGE(g_quandor, OnQuandor)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// A control that handles its own notifications (reflection) and deletes itself.
class CSelfButton : public CWnd {
public:
    // Both pointers are borrowed from the test. The log must be set before a reflected message
    // arrives, and the flag must outlive the window because the destructor writes to it.
    std::vector<std::string>* log = nullptr;
    bool* deleted = nullptr;
    ~CSelfButton() override {
        if (deleted) *deleted = true;
    }
    // Reached through the reflecting entry in the message map.
    void DrawItem(LPDRAWITEMSTRUCT) { log->push_back("child drawitem"); }

protected:
    // The last call for a window, so the object can free itself here. It must come from new, and
    // nothing may touch its members afterwards.
    void PostNcDestroy() override { delete this; }
    afx_msg void OnClickedReflect() { log->push_back("reflected click"); }
    afx_msg BOOL OnClickReflectEx(NMHDR*, LRESULT*) {
        log->push_back("reflected notify");
        return FALSE; // the parent sees it too
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfButton, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnClickedReflect)
ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClickReflectEx)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CwndTest : public WinTest {
protected:
    // Temporary objects made by FromHandle live in a shared map; clearing it keeps them from being
    // found by the next test.
    void TearDown() override {
        WinTest::TearDown();
        CWnd::DeleteTempMap();
    }
};

TEST_F(CwndTest, RunTimeClassesKnowTheirBases) {
    CTestWnd w;
    EXPECT_TRUE(w.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(w.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(w.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(w.IsKindOf(RUNTIME_CLASS(CWinApp)));
    EXPECT_STREQ(w.GetRuntimeClass()->m_lpszClassName, "CTestWnd");
    // Looks the class up by name. The caller owns the object, hence the delete below.
    CObject* made = CRuntimeClass::CreateObject("CTestWnd");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CTestWnd)));
    // A cast to an unrelated class answers null instead of a wrong pointer.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CWinApp, made), nullptr);
    delete made;
    EXPECT_EQ(CRuntimeClass::CreateObject("CCmdTarget"), nullptr); // no factory
}

TEST_F(CwndTest, CreatedWindowsReachTheirMessageMapFromTheFirstMessage) {
    CTestWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "Test", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);
    EXPECT_EQ(w.log.front(), "size 200x100"); // WM_SIZE of the creation already went through the map
    w.log.clear();
    QTest::mouseClick(Client(w.m_hWnd), Qt::LeftButton, Qt::ControlModifier, QPoint(7, 8));
    // The 9 is MK_LBUTTON (1) plus MK_CONTROL (8).
    EXPECT_EQ(w.log, (std::vector<std::string>{"down 9 7,8"}));
    EXPECT_EQ(w.SendMessage(WM_USER + 104, 3), 77);
    EXPECT_EQ(w.SendMessage(g_quandor), 1);
    // Messages without an entry get the default answer.
    w.SetWindowText("abc");
    EXPECT_EQ(w.GetWindowTextLength(), 3);
    w.DestroyWindow();
    // Destroying the window also clears the handle, so the object no longer refers to a dead
    // window.
    EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST_F(CwndTest, CommandsRouteThroughTheMapAndDisabledCommandsDoNotRun) {
    CTestWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    w.log.clear();
    w.SendMessage(WM_COMMAND, 100);
    // 205 lies inside the range 200 to 210; 211 below is just past it.
    w.SendMessage(WM_COMMAND, 205);
    w.saveEnabled = FALSE;
    // The same command as before, now disabled: the log keeps a single "save".
    w.SendMessage(WM_COMMAND, 100);
    w.SendMessage(WM_COMMAND, 211); // no handler
    EXPECT_EQ(w.log, (std::vector<std::string>{"save", "range 205"}));
    // CCmdUI asks the update handler; without one it disables when there is no command handler.
    CCmdUI ui;
    ui.m_nID = 100;
    // The answer tells whether an update handler was found, not whether the command is enabled:
    // saveEnabled is FALSE here. Command 205 has a command handler but no update handler, so it
    // gives FALSE.
    EXPECT_TRUE(ui.DoUpdate(&w, TRUE));
    ui.m_nID = 205;
    EXPECT_FALSE(ui.DoUpdate(&w, TRUE));
    AFX_CMDHANDLERINFO info{};
    // With an info struct the call only looks for a handler and reports its target; it does not
    // run the command.
    EXPECT_TRUE(w.OnCmdMsg(205, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &w);
    EXPECT_FALSE(w.OnCmdMsg(999, CN_COMMAND, nullptr, &info));
}

TEST_F(CwndTest, NotificationsGoToTheControlFirstThenTheParent) {
    CTestWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    HWND button = MakeWindow(WS_CHILD, parent.m_hWnd, {0, 0, 20, 20}, IDOK);
    HWND other = MakeWindow(WS_CHILD, parent.m_hWnd, {0, 0, 20, 20}, 300);
    std::vector<std::string> childLog;
    bool deleted = false;
    // Allocated with new because PostNcDestroy deletes it.
    auto* self = new CSelfButton;
    self->log = &childLog;
    self->deleted = &deleted;
    // From here the button has a permanent object and can be asked first, while the other child
    // stays a plain window.
    ASSERT_TRUE(self->SubclassDlgItem(IDOK, &parent));
    parent.log.clear();
    // BN_CLICKED: the control's reflected handler takes it; the parent does not see it.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(button));
    EXPECT_EQ(childLog, (std::vector<std::string>{"reflected click"}));
    EXPECT_TRUE(parent.log.empty());
    // A control without a permanent object: the parent's map.
    NMHDR nm{other, 300, UINT(NM_CLICK)};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 300, LPARAM(&nm)), 5);
    // An _EX reflection that answers FALSE lets the parent handle it too.
    nm = NMHDR{button, 300, UINT(NM_CLICK)};
    // The header pairs the button's handle with id 300: the handle picks the control that is asked
    // first, the id picks the parent's entry.
    childLog.clear();
    parent.log.clear();
    parent.SendMessage(WM_NOTIFY, 300, LPARAM(&nm));
    EXPECT_EQ(childLog, (std::vector<std::string>{"reflected notify"}));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"notify 300"}));
    // Owner drawing: the parent's handler passes it on to the control.
    childLog.clear();
    parent.log.clear();
    DRAWITEMSTRUCT dis{ODT_BUTTON, IDOK, 0, ODA_DRAWENTIRE, 0, button, nullptr, {0, 0, 20, 20}, 0};
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, IDOK, LPARAM(&dis)), TRUE);
    // IDOK is 1, which is the id in the log.
    EXPECT_EQ(parent.log, (std::vector<std::string>{"parent drawitem 1"}));
    EXPECT_EQ(childLog, (std::vector<std::string>{"child drawitem"}));
    // The control deletes itself after WM_NCDESTROY.
    ::DestroyWindow(button);
    // From here self points to freed memory; only the flag on the stack may be read.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
}

TEST_F(CwndTest, SubclassingKeepsThePreviousProcedureAndDetachRestoresNothingElse) {
    // Collects what gets through to the class procedure, limited to two messages so that the usual
    // window traffic does not disturb the comparison.
    std::vector<UINT> classSaw;
    HWND h = MakeWindow(WS_POPUP, nullptr, {0, 0, 100, 100}, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_USER + 104 || m == WM_USER + 1) classSaw.push_back(m);
        return std::optional<LRESULT>();
    });
    // A temporary object first; attaching replaces it.
    CWnd* temp = CWnd::FromHandle(h);
    EXPECT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    CTestWnd w;
    ASSERT_TRUE(w.SubclassWindow(h));
    // The refused object dies at the end of this statement. It must not have taken the handle, or
    // its destructor would destroy the window that is used below.
    EXPECT_FALSE(CTestWnd().Attach(h)); // one permanent object per window
    EXPECT_EQ(CWnd::FromHandle(h), &w);
    EXPECT_EQ(::SendMessage(h, WM_USER + 104, 1, 0), 77); // the map
    ::SendMessage(h, WM_USER + 1, 0, 0);                  // the class procedure, through Default
    // WM_USER + 104 is absent because the map answered it first.
    EXPECT_EQ(classSaw, (std::vector<UINT>{WM_USER + 1}));
    EXPECT_EQ(w.UnsubclassWindow(), h);
    // After the release the same message goes to the class procedure again, so 77 no longer comes
    // back.
    EXPECT_EQ(::SendMessage(h, WM_USER + 104, 1, 0), 0);
    EXPECT_EQ(classSaw.back(), UINT(WM_USER + 104));
}

TEST_F(CwndTest, PreTranslateMessageWalksUpFromTheTargetAndCanTakeAKey) {
    CTestWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top.m_hWnd, {0, 0, 50, 50}, 1);
    top.swallowKeys = TRUE;
    Recorder rec;
    // The key goes to the child, which has no object of its own; the top window still gets to see
    // it first.
    QTest::keyClick(Client(child), Qt::Key_Escape);
    EXPECT_EQ(top.log.back(), "pretranslate");
    // Neither the key press nor its character was delivered to a window.
    EXPECT_TRUE(rec.Only({WM_KEYDOWN, WM_CHAR}).empty());
}

TEST_F(CwndTest, AWindowDestroyedWithItsObjectAndAnObjectDeletedWithItsWindow) {
    // The handle is kept outside the block because the object is gone when it is checked.
    HWND h;
    {
        CTestWnd w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        h = w.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(h));
}

// Ends its own loop: as soon as the base has no more idle work, it posts the quit message.
// ExitInstance adds 40 so that its part in the result of Run can be recognised.
class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("zulauf3-test") {}
    std::vector<LONG> idle;
    BOOL OnIdle(LONG count) override {
        idle.push_back(count);
        // The base must run first, since its answer decides whether to quit.
        BOOL more = CWinApp::OnIdle(count);
        if (!more) PostQuitMessage(3);
        return more;
    }
    int ExitInstance() override { return 40 + CWinApp::ExitInstance(); }
};

TEST_F(CwndTest, TheApplicationRunsTheLoopWithIdleAndEndsWithExitInstance) {
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    CTestWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);
    CWnd::FromHandle(MakeWindow(WS_POPUP, nullptr, {0, 0, 1, 1})); // a temporary object for idle to free
    // The 40 comes from ExitInstance with 0 from the base; the quit code 3 does not appear in the
    // result.
    EXPECT_EQ(app.Run(), 40);
    // The first idle call, with 0, asked for another; the second, with 1, had nothing left and
    // ended the loop.
    EXPECT_EQ(app.idle, (std::vector<LONG>{0, 1}));
}

} // namespace
