// Self-drawn controls and pictures sit on the background of what they are placed on: a check
// box and the spin arrows on a plain grey window, the password prompt's padlock on its white
// dialog. Checked on the pixels the windows show.
#include "dialog_fixture.h"
#include "ui/newcheckbox.h"
#include "ui/newdialog.h"
#include "ui/newspinctrl.h"

#include <QImage>
#include <QWidget>

namespace {

constexpr UINT kPasswordPromptTemplate = 215;

QImage Grab(HWND hwnd) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpEvents();
    return platform::win::FrameWidgetOf(hwnd)->grab().toImage();
}

COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

class ParentBackground : public DialogFixture {};

TEST_F(ParentBackground, SelfDrawnControlsTakeThePlainParentsFace) {
    CWnd host; // painted with the face colour, as a plain dialog is
    const auto faceBrush = reinterpret_cast<HBRUSH>(intptr_t(COLOR_3DFACE + 1));
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, faceBrush), "Wirt", WS_POPUP | WS_VISIBLE,
                              100, 100, 300, 120, nullptr, nullptr));
    auto make = [&](CButton* control, const char* text, RECT r, int id) {
        ::CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, host.m_hWnd,
                         reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        EXPECT_TRUE(control->SubclassDlgItem(id, &host));
    };
    CNewCheckBox box, given;
    CNewSpinCtrl spin;
    make(&box, "Bezahlt", {10, 10, 140, 32}, 11);
    make(&given, "Eigene Farbe", {150, 10, 290, 32}, 12);
    make(&spin, "", {10, 50, 74, 82}, 13);
    given.m_backColor = 0xE0FFE0; // a colour of its own stays
    const QImage shown = Grab(host.m_hWnd);
    const COLORREF face = ::GetSysColor(COLOR_3DFACE);
    ASSERT_EQ(PixelAt(shown, 5, 5), face); // the host itself
    struct Case {
        const char* what;
        int x, y;
        COLORREF want;
    } const cases[] = {
        {"check box right of its caption", 135, 14, face},    {"check box above its picture", 11, 10, face},
        {"spin between the arrows' circles", 11, 51, face},   {"spin below the arrows", 40, 81, face},
        {"check box with its own colour", 285, 14, 0xE0FFE0},
    };
    for (const Case& c : cases) EXPECT_EQ(PixelAt(shown, c.x, c.y), c.want) << c.what;
    host.DestroyWindow();
}

TEST_F(ParentBackground, PasswordPromptsPadlockOnTheDialogsWhite) {
    CNewDialog dlg(kPasswordPromptTemplate, &mainWnd);
    ASSERT_TRUE(dlg.Create(kPasswordPromptTemplate, &mainWnd));
    dlg.ShowWindow(SW_SHOW);
    HWND picture = nullptr;
    for (HWND h = ::GetTopWindow(dlg.m_hWnd); h && !picture; h = ::GetWindow(h, GW_HWNDNEXT))
        if ((::GetWindowLong(h, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = h;
    ASSERT_NE(picture, nullptr);
    CRect r;
    ::GetWindowRect(picture, &r);
    dlg.ScreenToClient(&r);
    const QImage shown = Grab(dlg.m_hWnd);
    const QPoint client = platform::win::ClientWidgetOf(dlg.m_hWnd)
                              ->mapTo(platform::win::FrameWidgetOf(dlg.m_hWnd), QPoint(0, 0));
    // The picture's corners are transparent: they show the dialog, not a grey square.
    EXPECT_EQ(PixelAt(shown, client.x() + r.left + 1, client.y() + r.top + 1), dlg.m_crFrameBack);
    EXPECT_EQ(PixelAt(shown, client.x() + r.right - 2, client.y() + r.bottom - 2), dlg.m_crFrameBack);
    EXPECT_EQ(dlg.BackColorAt(r.TopLeft()), dlg.m_crFrameBack);
    dlg.DestroyWindow();
}

} // namespace
