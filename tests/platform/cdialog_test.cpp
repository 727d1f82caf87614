// The class library's dialogs: DoModal results, OnOK with the data exchange, DDX round trips,
// failing checks that keep the dialog open with the focus on the control, notifications held
// back during UpdateData, modeless dialogs and the focus helpers.
#include "dialogtest.h"

#include "platform/mfc/afxwin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <functional>

using namespace wintest;
using namespace dialogtest;

namespace {

enum Ids : int {
    kName = 301,
    kCount = 302,
    kDays = 303,
    kBig = 304,
    kRate = 305,
    kCheck = 306,
    kRadio1 = 307,
    kRadio2 = 308,
    kRadio3 = 309
};

const DWORD kChild = WS_CHILD | WS_VISIBLE;
const platform::res::DialogItem kItems[] = {
    {"DlgTestEdit", "", 0, kName, kChild | WS_TABSTOP, 0, 5, 5, 80, 12, 0},
    {"DlgTestEdit", "", 0, kCount, kChild | WS_TABSTOP, 0, 5, 20, 80, 12, 0},
    {"DlgTestEdit", "", 0, kDays, kChild | WS_TABSTOP, 0, 5, 35, 80, 12, 0},
    {"DlgTestEdit", "", 0, kBig, kChild | WS_TABSTOP, 0, 5, 50, 80, 12, 0},
    {"DlgTestEdit", "", 0, kRate, kChild | WS_TABSTOP, 0, 5, 65, 80, 12, 0},
    {"DlgTestButton", "Bezahlt", 0, kCheck, kChild | WS_TABSTOP, 0, 5, 80, 80, 10, 0},
    {"DlgTestButton", "Bar", 0, kRadio1, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 5, 92, 80,
     10, 0},
    {"DlgTestButton", "Karte", 0, kRadio2, kChild | BS_AUTORADIOBUTTON, 0, 5, 104, 80, 10, 0},
    {"DlgTestButton", "Scheck", 0, kRadio3, kChild | BS_AUTORADIOBUTTON, 0, 5, 116, 80, 10, 0},
    {"DlgTestButton", "OK", 0, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 100, 130, 50, 14,
     0},
    {"DlgTestButton", "Abbrechen", 0, IDCANCEL, kChild | WS_TABSTOP, 0, 155, 130, 50, 14, 0},
};

const platform::res::DialogTemplate kTemplate = {
    9101,       true,   DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION,
    0,          10,     10,
    220,        150,    "Rechnung",
    "",         0,      9,
    400,        false,  0,
    "Segoe UI", kItems, int(std::size(kItems))};

class CTestDlg : public CDialog {
public:
    explicit CTestDlg(CWnd* parent) { InitModalIndirect(&kTemplate, parent); }

    CString m_strName = "Muster";
    int m_nCount = 5;
    UINT m_uDays = 14;
    long m_lBig = -3000000000L;
    double m_dRate = 7.5;
    int m_nCheck = BST_CHECKED;
    int m_nRadio = 1;
    CWnd m_nameCtrl;
    int m_nChanges = 0;
    std::function<BOOL(CTestDlg*)> onInit;

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kName, m_strName);
        DDV_MaxChars(pDX, m_strName, 10);
        DDX_Text(pDX, kCount, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 99);
        DDX_Text(pDX, kDays, m_uDays);
        DDX_Text(pDX, kBig, m_lBig);
        DDX_Text(pDX, kRate, m_dRate);
        DDX_Check(pDX, kCheck, m_nCheck);
        DDX_Radio(pDX, kRadio1, m_nRadio);
        DDX_Control(pDX, kName, m_nameCtrl);
    }
    BOOL OnInitDialog() override {
        BOOL r = CDialog::OnInitDialog();
        return onInit ? onInit(this) : r;
    }
    afx_msg void OnNameChange() { ++m_nChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_EN_CHANGE(kName, OnNameChange)
END_MESSAGE_MAP()

std::vector<std::string>& Boxes() {
    static std::vector<std::string> b;
    return b;
}

int RecordBox(LPCTSTR text, UINT) {
    Boxes().push_back(text);
    return IDOK;
}

CString Text(HWND dlg, int id) {
    char buffer[128];
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}

void Key(int key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(Client(GetFocus()), Qt::Key(key), mods);
}

class CDialogTest : public WinTest {
protected:
    void SetUp() override {
        RegisterTestControls();
        owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {50, 50, 650, 450});
        previous = AfxSetMessageBoxHandler(RecordBox);
        Boxes().clear();
        ClearEditLog();
        Pump();
    }
    void TearDown() override {
        AfxSetMessageBoxHandler(previous);
        WinTest::TearDown();
    }
    // Runs the dialog modally; `body` runs inside its loop.
    INT_PTR Run(CTestDlg& dlg, const std::function<void(HWND)>& body) {
        // A timer of this call only: a dialog that never runs its loop leaves nothing behind.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (body) body(dlg.m_hWnd);
            if (dlg.m_hWnd && IsWindowVisible(dlg.m_hWnd)) dlg.EndDialog(-5);
        });
        timer.start(0);
        return dlg.DoModal();
    }
    HWND owner = nullptr;
    AfxMessageBoxHandler previous = nullptr;
};

TEST_F(CDialogTest, LoadingShowsTheMembersAndSavingReadsThemBack) {
    CTestDlg dlg(CWnd::FromHandle(owner));
    INT_PTR r = Run(dlg, [&](HWND h) {
        EXPECT_EQ(Text(h, kName), "Muster");
        EXPECT_EQ(Text(h, kCount), "5");
        EXPECT_EQ(Text(h, kDays), "14");
        EXPECT_EQ(Text(h, kBig), "-3000000000");
        EXPECT_EQ(Text(h, kRate), "7.5");
        EXPECT_EQ(IsDlgButtonChecked(h, kCheck), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(h, kRadio2), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(h, kRadio1), 0u);
        // The name edit belongs to the member object now.
        EXPECT_EQ(dlg.m_nameCtrl.m_hWnd, GetDlgItem(h, kName));
        // The texts set while loading raised no notification; a change by hand does.
        EXPECT_EQ(dlg.m_nChanges, 0);
        SetDlgItemText(h, kName, "Neu");
        EXPECT_EQ(dlg.m_nChanges, 1);
        SetDlgItemText(h, kCount, " 42 ");
        SetDlgItemText(h, kDays, "30");
        SetDlgItemText(h, kBig, "123");
        SetDlgItemText(h, kRate, "19,25");
        CheckDlgButton(h, kCheck, BST_INDETERMINATE);
        CheckRadioButton(h, kRadio1, kRadio3, kRadio3);
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dlg.m_strName, "Neu");
    EXPECT_EQ(dlg.m_nCount, 42);
    EXPECT_EQ(dlg.m_uDays, 30u);
    EXPECT_EQ(dlg.m_lBig, 123);
    EXPECT_DOUBLE_EQ(dlg.m_dRate, 19.25);
    EXPECT_EQ(dlg.m_nCheck, BST_INDETERMINATE);
    EXPECT_EQ(dlg.m_nRadio, 2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(CDialogTest, AFailedCheckKeepsTheDialogOpenWithTheFocusOnTheControl) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {kCount, "abc", "Bitte geben Sie eine ganze Zahl ein."},
        {kCount, "", "Bitte geben Sie eine ganze Zahl ein."},
        {kCount, "99999999999", "Bitte geben Sie eine ganze Zahl ein."},
        {kCount, "100", "Bitte geben Sie einen Wert zwischen 1 und 99 ein."},
        {kCount, "0", "Bitte geben Sie einen Wert zwischen 1 und 99 ein."},
        {kName, "Elf Zeichen", "Bitte geben Sie nicht mehr als 10 Zeichen ein."},
        {kDays, "-1", "Bitte geben Sie eine positive ganze Zahl ein."},
        {kRate, "7,5%", "Bitte geben Sie eine Zahl ein."},
    };
    for (const Case& c : cases) {
        Boxes().clear();
        ClearEditLog();
        CTestDlg dlg(CWnd::FromHandle(owner));
        bool stillOpen = false;
        HWND focus = nullptr, control = nullptr;
        INT_PTR r = Run(dlg, [&](HWND h) {
            control = GetDlgItem(h, c.id);
            SetDlgItemText(h, c.id, c.text);
            SetFocus(GetDlgItem(h, IDOK));
            Key(Qt::Key_Return);
            stillOpen = IsWindowVisible(h);
            focus = GetFocus();
            Key(Qt::Key_Escape);
        });
        EXPECT_EQ(r, IDCANCEL) << c.text;
        EXPECT_TRUE(stillOpen) << c.text;
        EXPECT_EQ(focus, control) << c.text;
        EXPECT_TRUE(EditLog().count({control, 0, -1})) << c.text;
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.text;
    }
}

TEST_F(CDialogTest, DoModalAnswers) {
    struct Case {
        const char* name;
        std::function<BOOL(CTestDlg*)> init;
        std::function<void(HWND)> body;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"Escape", nullptr, [](HWND) { Key(Qt::Key_Escape); }, IDCANCEL},
        {"Enter", nullptr, [](HWND) { Key(Qt::Key_Return); }, IDOK},
        {"closing the window", nullptr,
         [](HWND h) {
             SendMessage(h, WM_CLOSE, 0, 0);
             Pump();
         },
         IDCANCEL},
        {"EndDialog in OnInitDialog",
         [](CTestDlg* d) {
             d->EndDialog(42);
             return TRUE;
         },
         nullptr, 42},
    };
    for (const Case& c : cases) {
        CTestDlg dlg(CWnd::FromHandle(owner));
        dlg.onInit = c.init;
        EXPECT_EQ(Run(dlg, c.body), c.expected) << c.name;
        EXPECT_FALSE(dlg.m_hWnd) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
    }
    CDialog missing(31999, CWnd::FromHandle(owner));
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(CDialogTest, ModelessDialogAndTheFocusHelpers) {
    CTestDlg dlg(CWnd::FromHandle(owner));
    ASSERT_TRUE(dlg.CreateIndirect(&kTemplate, CWnd::FromHandle(owner)));
    ASSERT_TRUE(dlg.m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    EXPECT_EQ(Text(dlg.m_hWnd, kName), "Muster"); // OnInitDialog loaded the data
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, kName));
    dlg.NextDlgCtrl();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, kCount));
    dlg.PrevDlgCtrl();
    dlg.PrevDlgCtrl();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, IDCANCEL));
    dlg.GotoDlgCtrl(dlg.GetDlgItem(kRate));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, kRate));
    EXPECT_EQ(dlg.GetDefID(), DWORD(MAKELONG(IDOK, DC_HASDEFID)));
    dlg.SetDefID(IDCANCEL);
    EXPECT_EQ(dlg.GetDefID(), DWORD(MAKELONG(IDCANCEL, DC_HASDEFID)));
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.m_hWnd);
}

// An owned dialog is its owner's dialog for the window manager (transient for it, dialog type,
// no minimise or maximise button) and opens centred over it, inside the work area of its screen.
TEST_F(CDialogTest, AnOwnedDialogIsTransientForItsOwnerAndOpensCentredOverIt) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        RECT owner;
    } cases[] = {
        {"over the owner", {50, 50, 650, 450}},
        {"at the screen's corner",
         {work.right() - 100, work.bottom() - 60, work.right() + 500, work.bottom() + 340}},
    };
    for (const Case& c : cases) {
        MoveWindow(owner, c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                   c.owner.bottom - c.owner.top, TRUE);
        Pump();
        Qt::WindowFlags flags;
        bool transient = false, fixedSize = false;
        RECT box{};
        CTestDlg dlg(CWnd::FromHandle(owner));
        Run(dlg, [&](HWND h) {
            QWidget* frame = platform::win::FrameWidgetOf(h);
            flags = frame->windowFlags();
            fixedSize = frame->minimumSize() == frame->maximumSize() && frame->minimumSize() == frame->size();
            transient = frame->windowHandle() && frame->windowHandle()->transientParent() ==
                                                     platform::win::FrameWidgetOf(owner)->windowHandle();
            GetWindowRect(h, &box);
        });
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << c.name;
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << c.name;
        EXPECT_TRUE(transient) << c.name;
        EXPECT_TRUE(fixedSize) << c.name << ": a dialog without a sizing frame offers no resizing";
        if (c.owner.right <= work.right()) {
            EXPECT_NEAR((box.left + box.right) / 2, (c.owner.left + c.owner.right) / 2, 1) << c.name;
            EXPECT_NEAR((box.top + box.bottom) / 2, (c.owner.top + c.owner.bottom) / 2, 1) << c.name;
        }
        EXPECT_GE(box.left, work.left()) << c.name;
        EXPECT_GE(box.top, work.top()) << c.name;
        EXPECT_LE(box.right, work.right() + 1) << c.name;
        EXPECT_LE(box.bottom, work.bottom() + 1) << c.name;
    }
    // The main window itself stays a normal window with its minimise and maximise buttons.
    Qt::WindowFlags own = platform::win::FrameWidgetOf(owner)->windowFlags();
    EXPECT_EQ(own & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(own & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(own & Qt::WindowMaximizeButtonHint);
    QWidget* ownFrame = platform::win::FrameWidgetOf(owner);
    EXPECT_NE(ownFrame->minimumSize(), ownFrame->maximumSize()) << "the main window stays resizable";
}

// How far the middle of `window` stands from the middle of `over`.
QPoint OffCentre(HWND window, HWND over) {
    RECT w{}, o{};
    GetWindowRect(window, &w);
    GetWindowRect(over, &o);
    return QPoint((w.left + w.right) / 2 - (o.left + o.right) / 2,
                  (w.top + w.bottom) / 2 - (o.top + o.bottom) / 2);
}

// The window manager's answer to a window: its frame widget takes the geometry, as when the
// manager maximises it some time after the program asked, or the user drags it.
void ManagerPlaces(HWND window, const QRect& geometry) {
    platform::win::FrameWidgetOf(window)->setGeometry(geometry);
}

// A dialog centred over its owner stays centred on the owner as the user sees it: when the
// window manager maximises or moves the owner while the dialog shows, the dialog follows; once
// the user or the program moved the dialog, it stays where it was put.
TEST_F(CDialogTest, ACentredDialogFollowsItsOwnerUntilItIsMoved) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect ownerLater(work.left() + 20, work.top() + 30, work.width() - 60, work.height() - 50);
    struct Case {
        const char* name;
        std::function<void(HWND)> moveDialog; // before the owner changes; null: nothing moves it
        bool follows;
    } cases[] = {
        {"nothing moved it", nullptr, true},
        {"the user dragged it",
         [](HWND d) {
             QWidget* frame = platform::win::FrameWidgetOf(d);
             ManagerPlaces(d, frame->geometry().translated(-30, 20));
         },
         false},
        {"the program placed it",
         [](HWND d) {
             RECT r{};
             GetWindowRect(d, &r);
             SetWindowPos(d, nullptr, r.left + 40, r.top + 10, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         false},
    };
    for (const Case& c : cases) {
        MoveWindow(owner, 50, 50, 600, 400, TRUE);
        Pump();
        CTestDlg dlg(CWnd::FromHandle(owner));
        QPoint before, after;
        RECT moved{}, now{};
        Run(dlg, [&](HWND h) {
            before = OffCentre(h, owner);
            if (c.moveDialog) c.moveDialog(h);
            GetWindowRect(h, &moved);
            ManagerPlaces(owner, ownerLater);
            Pump();
            after = OffCentre(h, owner);
            GetWindowRect(h, &now);
        });
        EXPECT_LE(before.manhattanLength(), 2) << c.name << ": opens centred";
        if (c.follows) {
            EXPECT_LE(after.manhattanLength(), 2) << c.name << ": " << after.x() << "," << after.y();
        } else {
            EXPECT_EQ(now.left, moved.left) << c.name;
            EXPECT_EQ(now.top, moved.top) << c.name;
        }
    }
}

// The program's start: it asks for its main window maximised and opens a dialog or a message
// box over it before the window manager (here the toolkit's platform) has answered; the dialog
// stands centred on the maximised window once it is.
TEST_F(CDialogTest, ADialogOpenedAsTheOwnerIsMaximisedStandsCentredOnTheMaximisedOwner) {
    struct Case {
        const char* name;
        std::function<void()> open; // runs modally until the dialog is answered
    } cases[] = {
        {"a dialog of the class library",
         [&] {
             CTestDlg dlg(CWnd::FromHandle(owner));
             dlg.DoModal();
         }},
        {"a message box of the window layer", [&] { MessageBox(owner, "Hinweis", "Start", MB_OK); }},
    };
    for (const Case& c : cases) {
        MoveWindow(owner, 50, 50, 300, 200, TRUE);
        Pump();
        ShowWindow(owner, SW_SHOWMAXIMIZED);
        RECT asked{}, maximised{};
        GetWindowRect(owner, &asked);
        HWND shown = nullptr;
        QPoint off;
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(PumpUntil([&] {
                GetWindowRect(owner, &maximised);
                return !EqualRect(&maximised, &asked);
            })) << c.name
                << ": the owner was not maximised";
            shown = GetActiveWindow();
            off = OffCentre(shown, owner);
            PostMessage(shown, WM_COMMAND, IDOK, 0);
        });
        c.open();
        EXPECT_NE(shown, owner) << c.name;
        EXPECT_LE(off.manhattanLength(), 2) << c.name << ": " << off.x() << "," << off.y();
        ShowWindow(owner, SW_SHOWNORMAL);
        Pump();
    }
}

// A dialog opened without a parent while a modal dialog runs (a message box from the code
// behind a dialog) belongs to that dialog: the window manager keeps it above that one, and
// that one takes no input until it is answered.
TEST_F(CDialogTest, AParentlessDialogBelongsToTheModalDialogItOpensFrom) {
    bool transient = false, outerEnabled = true;
    INT_PTR innerResult = 0;
    CTestDlg outer(CWnd::FromHandle(owner));
    Run(outer, [&](HWND outerWnd) {
        CTestDlg inner(nullptr);
        innerResult = Run(inner, [&](HWND innerWnd) {
            QWindow* window = platform::win::FrameWidgetOf(innerWnd)->windowHandle();
            transient =
                window && window->transientParent() == platform::win::FrameWidgetOf(outerWnd)->windowHandle();
            outerEnabled = IsWindowEnabled(outerWnd);
            Key(Qt::Key_Escape);
        });
        EXPECT_TRUE(IsWindowEnabled(outerWnd)) << "usable again after the inner one";
        Key(Qt::Key_Escape);
    });
    EXPECT_TRUE(transient);
    EXPECT_FALSE(outerEnabled);
    EXPECT_EQ(innerResult, IDCANCEL);
}

} // namespace
