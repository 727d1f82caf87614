// Window records: creation and destruction sequences, relations, z-order, long values,
// properties, text, subclassing and exceptions in handlers.
#include "wintest.h"

#include "platform/mfc/exceptions.h"
#include "platform/sys/lasterror.h"

#include <stdexcept>

using namespace wintest;

namespace {

class WindowTest : public WinTest {};

// The destroy messages are included so that a creation that tears the window down again would not
// match the expected list. Messages outside the set, such as painting, are ignored.
const std::set<UINT> kCreationMessages = {WM_NCCREATE,  WM_NCCALCSIZE,        WM_CREATE,          WM_SIZE,
                                          WM_MOVE,      WM_PARENTNOTIFY,      WM_SHOWWINDOW,      WM_DESTROY,
                                          WM_NCDESTROY, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};

TEST_F(WindowTest, CreatingAVisibleChildSendsTheCreationSequence) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 300, 200});
    Recorder rec;
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 20, 110, 70}, 7);
    ASSERT_TRUE(child);
    // The rectangle 10, 20 to 110, 70 gives the size 100 x 50 and the position 10, 20. The parent
    // is told only after the child has accepted WM_CREATE, with the message in the low word and
    // the child's id 7 in the high word. Showing comes last.
    EXPECT_TRUE(Sequence(rec.Only(kCreationMessages),
                         {
                             {child, WM_NCCREATE},
                             {child, WM_NCCALCSIZE, false, FALSE},
                             {child, WM_CREATE},
                             {child, WM_SIZE, false, SIZE_RESTORED, MAKELPARAM(100, 50)},
                             {child, WM_MOVE, false, 0, MAKELPARAM(10, 20)},
                             {top, WM_PARENTNOTIFY, false, MAKEWPARAM(WM_CREATE, 7), LPARAM(child)},
                             {child, WM_SHOWWINDOW, false, TRUE},
                             {child, WM_WINDOWPOSCHANGING},
                             {child, WM_WINDOWPOSCHANGED},
                         }));
    EXPECT_TRUE(IsWindowVisible(child) == FALSE); // the parent is still hidden
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), top);
}

// The two messages refuse with different values: WM_NCCREATE with FALSE, WM_CREATE with -1.
TEST_F(WindowTest, CreationEndsWhenNcCreateOrCreateRefuses) {
    struct Case {
        UINT refusing;
        LRESULT answer;
    };
    for (Case c : {Case{WM_NCCREATE, FALSE}, Case{WM_CREATE, -1}}) {
        Recorder rec;
        HWND hwnd = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, [c](HWND, UINT m, WPARAM, LPARAM) {
            // Only the refusing message gets an answer. An empty optional leaves all others to the
            // default handling.
            return m == c.refusing ? std::optional<LRESULT>(c.answer) : std::nullopt;
        });
        EXPECT_EQ(hwnd, nullptr) << platform::win::MessageName(c.refusing);
        // The window that was begun is destroyed again, with its messages.
        ASSERT_FALSE(rec.rows.empty());
        // MakeWindow returned null, so the handle of the window that was begun can only be taken
        // from the recording.
        HWND begun = rec.rows.front().hwnd;
        EXPECT_FALSE(IsWindow(begun));
        EXPECT_EQ(rec.Only({WM_NCDESTROY}).size(), 1u);
    }
}

TEST_F(WindowTest, UnknownClassAndMissingParentFail) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
    // The class has to exist here, so that the failure comes from the child style without a parent
    // and not from an unknown class.
    RegisterTestClass();
    EXPECT_EQ(CreateWindowEx(0, "ztest", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, DestructionOrderIsParentFirstForDestroyAndChildFirstForNcDestroy) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200});
    HWND a = MakeWindow(WS_CHILD, top, {0, 0, 10, 10}, 1);
    HWND a1 = MakeWindow(WS_CHILD, a, {0, 0, 5, 5}, 11);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, top, {20, 0, 30, 10}, 2);
    Recorder rec;
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY goes down the tree, each window before its children, so a handler still finds its
    // children alive. WM_NCDESTROY comes back up, children before their parent, so top's is the
    // last message of all.
    EXPECT_TRUE(Sequence(rec.Only({WM_DESTROY, WM_NCDESTROY}), {
                                                                   {top, WM_DESTROY},
                                                                   {a, WM_DESTROY},
                                                                   {a1, WM_DESTROY},
                                                                   {b, WM_DESTROY},
                                                                   {a1, WM_NCDESTROY},
                                                                   {a, WM_NCDESTROY},
                                                                   {b, WM_NCDESTROY},
                                                                   {top, WM_NCDESTROY},
                                                               }));
    for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
    // Every call on a dead handle fails softly.
    RECT r{1, 2, 3, 4};
    EXPECT_FALSE(GetWindowRect(a, &r));
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(a));
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
}

TEST_F(WindowTest, ParentsDestroyHandlerCanTakeAChildDownFirst) {
    // The handler holds `b` by reference, because the window is created only after the parent
    // whose handler destroys it.
    HWND b = nullptr;
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200}, 0,
                          [&b](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                              if (m == WM_DESTROY) {
                                  // The nested call has to finish b and its child completely
                                  // before it returns, while the destruction of top is still under
                                  // way.
                                  EXPECT_TRUE(DestroyWindow(b));
                                  EXPECT_FALSE(IsWindow(b));
                                  EXPECT_TRUE(DestroyWindow(b) == FALSE);
                              }
                              return std::nullopt;
                          });
    HWND a = MakeWindow(WS_CHILD, top, {0, 0, 10, 10}, 1);
    b = MakeWindow(WS_CHILD | WS_VISIBLE, top, {20, 0, 30, 10}, 2);
    HWND b1 = MakeWindow(WS_CHILD, b, {0, 0, 5, 5}, 21);
    Recorder rec;
    EXPECT_TRUE(DestroyWindow(top));
    // b and b1 run through both messages inside top's WM_DESTROY. The outer destruction then goes
    // on with a and must not visit b again, although the list of children changed meanwhile.
    EXPECT_TRUE(Sequence(rec.Only({WM_DESTROY, WM_NCDESTROY}), {
                                                                   {top, WM_DESTROY},
                                                                   {b, WM_DESTROY},
                                                                   {b1, WM_DESTROY},
                                                                   {b1, WM_NCDESTROY},
                                                                   {b, WM_NCDESTROY},
                                                                   {a, WM_DESTROY},
                                                                   {a, WM_NCDESTROY},
                                                                   {top, WM_NCDESTROY},
                                                               }));
    for (HWND h : {top, a, b, b1}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, DestroyingAChildNotifiesTheParentAndOwnedWindowsGoFirst) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 100, 100});
    // A popup created with a parent window becomes owned by it and not its child. GetParent
    // answers with the owner in that case.
    HWND owned = MakeWindow(WS_POPUP, top, {0, 0, 50, 50});
    HWND child = MakeWindow(WS_CHILD, top, {0, 0, 10, 10}, 5);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(owned), top);
    Recorder rec;
    DestroyWindow(child);
    // The parent hears of it while the child still exists, before the child's own WM_DESTROY. The
    // id 5 is in the high word.
    EXPECT_TRUE(Sequence(rec.Only({WM_PARENTNOTIFY, WM_DESTROY}),
                         {{top, WM_PARENTNOTIFY, false, MAKEWPARAM(WM_DESTROY, 5)}, {child, WM_DESTROY}}));
    rec.Clear();
    DestroyWindow(top);
    // An owned window does not outlive its owner: it is completely gone before top gets its
    // WM_NCDESTROY.
    EXPECT_TRUE(Sequence(rec.Only({WM_NCDESTROY}), {{owned, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
}

TEST_F(WindowTest, ChildrenKeepCreationOrderInTheZOrder) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 100, 100});
    HWND c1 = MakeWindow(WS_CHILD, top, {0, 0, 1, 1}, 1);
    HWND c2 = MakeWindow(WS_CHILD, top, {0, 0, 1, 1}, 2);
    HWND c3 = MakeWindow(WS_CHILD, top, {0, 0, 1, 1}, 3);
    // A new child goes behind its siblings, so the first one created stays on top.
    EXPECT_EQ(GetTopWindow(top), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDLAST), c3);
    EXPECT_EQ(GetDlgItem(top, 2), c2);
    EXPECT_EQ(GetDlgItem(top, 9), nullptr);
    // Moving c3 to the top and c1 behind c2.
    SetWindowPos(c3, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The second argument names the window to go behind. The first call made the order c3, c1, c2,
    // and this one makes it c3, c2, c1.
    SetWindowPos(c1, c2, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(top), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);
    // EnumChildWindows walks the same order; returning FALSE stops it.
    std::vector<HWND> seen;
    EnumChildWindows(
        top,
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            // Gives FALSE once two handles are collected, so c1 is not reached.
            return reinterpret_cast<std::vector<HWND>*>(p)->size() < 2;
        },
        LPARAM(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{c3, c2}));
}

// The opposite of child windows: a new top-level window goes in front of the others.
TEST_F(WindowTest, TopLevelWindowsAreEnumeratedNewestFirst) {
    HWND a = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    HWND b = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    std::vector<HWND> seen;
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        LPARAM(&seen));
    // The whole list is compared, so a top-level window left over from another test would fail
    // here.
    EXPECT_EQ(seen, (std::vector<HWND>{b, a}));
    EXPECT_EQ(GetTopWindow(nullptr), b);
}

TEST_F(WindowTest, LongValuesPropertiesAndText) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // Room for two 8-byte values, at offsets 0 and 8. Offset 16 is the first one outside.
    wc.cbWndExtra = 16;
    wc.lpszClassName = "ZExtra";
    RegisterClass(&wc);
    EXPECT_EQ(RegisterClass(&wc), 0); // twice is refused
    HWND h =
        CreateWindowEx(0, "ZExtra", "Rechnung", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(h);
    // The number needs more than 32 bits, so a value cut to a LONG would show. The 4 bytes written
    // at offset 0 afterwards must not touch it.
    SetWindowLongPtr(h, 8, 0x1234567890ll);
    SetWindowLong(h, 0, 42);
    EXPECT_EQ(GetWindowLongPtr(h, 8), 0x1234567890ll);
    EXPECT_EQ(GetWindowLong(h, 0), 42);
    EXPECT_EQ(GetWindowLongPtr(h, 16), 0); // beyond the extra bytes
    // The answer is the previous value, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 99), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 99);
    EXPECT_TRUE(SetProp(h, "Marke", reinterpret_cast<HANDLE>(5)));
    // Property names are compared without regard to case, for reading as well as for removing.
    EXPECT_EQ(GetProp(h, "MARKE"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(RemoveProp(h, "marke"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetProp(h, "Marke"), nullptr);
    char buffer[6];
    // The buffer's size includes the closing null: 6 bytes hold 5 characters, and the count
    // returned leaves the null out.
    EXPECT_EQ(GetWindowText(h, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Rechn");
    // The literal is split because an "e" directly after \xDF would be read as another hex digit.
    EXPECT_TRUE(SetWindowText(h, "Gr\xF6\xDF"
                                 "e"));
    // Text lengths count bytes of the single-byte code page, where each of the two special letters
    // takes one.
    EXPECT_EQ(GetWindowTextLength(h), 5);
    char cls[32];
    EXPECT_EQ(GetClassName(h, cls, sizeof cls), 6);
    EXPECT_STREQ(cls, "ZExtra");
    DestroyWindow(h);
    // A class can be unregistered only when no window of it is left, hence the DestroyWindow
    // before.
    EXPECT_TRUE(UnregisterClass("ZExtra", nullptr));
}

TEST_F(WindowTest, StylesChangeAtRunTimeWithTheirMessages) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 200, 200});
    HWND c = MakeWindow(WS_CHILD, top, {0, 0, 100, 50});
    Recorder rec;
    SetWindowLong(c, GWL_STYLE, GetWindowLong(c, GWL_STYLE) | WS_BORDER | WS_VSCROLL);
    // The border takes one pixel on each side and the scroll bar 17 in width, so the client area
    // shrinks from 100 x 50 to 81 x 48. Changing the style alone has to recompute it, without a
    // SetWindowPos from the caller.
    EXPECT_TRUE(Sequence(rec.Only({WM_STYLECHANGING, WM_STYLECHANGED, WM_NCCALCSIZE, WM_SIZE}),
                         {{c, WM_STYLECHANGING, false, WPARAM(GWL_STYLE)},
                          {c, WM_STYLECHANGED, false, WPARAM(GWL_STYLE)},
                          {c, WM_NCCALCSIZE, false, TRUE},
                          {c, WM_SIZE, false, SIZE_RESTORED, MAKELPARAM(100 - 2 - 17, 50 - 2)}}));
    RECT rc;
    GetClientRect(c, &rc);
    EXPECT_EQ(rc.right, 100 - 2 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(rc.bottom, 48);
    SetWindowLong(c, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    GetClientRect(c, &rc);
    // The client edge takes two more pixels at the top and two at the bottom: 48 becomes 44.
    EXPECT_EQ(rc.bottom, 50 - 2 - 4);
    // Disabling through the style disables input too.
    SetWindowLong(c, GWL_STYLE, GetWindowLong(c, GWL_STYLE) | WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(c));
    // The Qt widget has to follow the style bit, since Qt decides by its own flag whether input is
    // delivered.
    EXPECT_FALSE(platform::win::FrameWidgetOf(c)->isEnabled());
}

// ---- Subclassing ------------------------------------------------------------------------------

std::vector<std::string>* g_trail;
// The procedure that InnerSubclass passes on to. A window procedure has no parameter for such
// context, so it is kept in a global.
WNDPROC g_before;
WNDPROC g_beforeOuter;

// Adds 10 to the answer from below, where OuterSubclass adds 100, so the sum tells which
// procedures took part.
LRESULT CALLBACK InnerSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) {
        g_trail->push_back("inner");
        return CallWindowProc(g_before, h, m, w, l) + 10;
    }
    return CallWindowProc(g_before, h, m, w, l);
}

LRESULT CALLBACK OuterSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) {
        g_trail->push_back("outer");
        return CallWindowProc(g_beforeOuter, h, m, w, l) + 100;
    }
    return CallWindowProc(g_beforeOuter, h, m, w, l);
}

TEST_F(WindowTest, SubclassChainCallsNewestFirstAndKeepsThePreviousProcedure) {
    std::vector<std::string> trail;
    g_trail = &trail;
    HWND h = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_USER + 1) {
            trail.push_back("class");
            return std::optional<LRESULT>(1);
        }
        return std::optional<LRESULT>();
    });
    // SetWindowLongPtr returns the procedure it replaces, which becomes the next link of the
    // chain.
    g_before = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(InnerSubclass)));
    EXPECT_EQ(g_before, TestProc);
    g_beforeOuter = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(OuterSubclass)));
    EXPECT_EQ(g_beforeOuter, InnerSubclass);
    // The class answers 1, the inner procedure makes it 11 and the outer one 111.
    EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 111);
    EXPECT_EQ(trail, (std::vector<std::string>{"outer", "inner", "class"}));
    // Unsubclassing restores the previous procedure.
    SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(g_beforeOuter));
    trail.clear();
    // With the outer procedure taken out, 1 + 10 is left.
    EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 11);
    EXPECT_EQ(trail, (std::vector<std::string>{"inner", "class"}));
    // Subclassing changes this one window. The class keeps its procedure for windows created
    // later.
    EXPECT_EQ(GetClassLongPtr(h, GCLP_WNDPROC), ULONG_PTR(TestProc));
}

// ---- Exceptions -------------------------------------------------------------------------------

TEST_F(WindowTest, AnExceptionInAHandlerIsAnsweredWithTheDefault) {
    struct Case {
        const char* name;
        std::function<void()> raise;
    };
    // Three kinds that need different catches: a standard exception, a class library exception
    // thrown as a pointer, and a plain int that only a catch-all gets.
    std::vector<Case> cases = {
        {"std::exception", [] { throw std::runtime_error("kaputt"); }},
        {"CException*", [] { AfxThrowInvalidArgException(); }},
        {"int", [] { throw 5; }},
    };
    for (const Case& c : cases) {
        HWND h = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
            // These three messages throw. The rest take the default path, so the window can be
            // created, given its text and destroyed normally.
            if (m == WM_GETTEXTLENGTH || m == WM_USER || m == WM_CLOSE) c.raise();
            return std::optional<LRESULT>();
        });
        SetWindowText(h, "abc");
        // WM_GETTEXTLENGTH's default is the text's length.
        EXPECT_EQ(GetWindowTextLength(h), 3) << c.name;
        // The default for a message the window does not know is 0.
        EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0) << c.name;
        // A failed close handler leaves the window alone.
        SendMessage(h, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(h)) << c.name;
        // A posted message that throws does not take the event loop down.
        PostMessage(h, WM_USER, 0, 0);
        // The posted message is delivered only here, so its exception arises in the message loop
        // and not inside a SendMessage call.
        Pump();
        EXPECT_TRUE(IsWindow(h));
        DestroyWindow(h);
    }
}

TEST_F(WindowTest, RegisteredMessagesAreSharedByName) {
    UINT a = RegisterWindowMessage("MSG_QUANDOR");
    // Registered messages are numbered from 0xC000 up, which keeps them clear of WM_USER and
    // WM_APP numbers.
    EXPECT_GE(a, 0xC000u);
    // Names are compared without regard to case, so both spellings get the same number. An empty
    // name is refused with 0.
    EXPECT_EQ(RegisterWindowMessage("msg_quandor"), a);
    EXPECT_NE(RegisterWindowMessage("MSG_OTHER"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

} // namespace
