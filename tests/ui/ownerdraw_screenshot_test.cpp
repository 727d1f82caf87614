// A picture of the owner-drawn push buttons, check boxes, group frame, spin arrows and design
// buttons in the classic and the metro style, written to the build folder for people to look
// at ("ownerdraw_controls.png"); the test checks only that every control painted something.
#include "ui/groupbuttonctrl.h"
#include "ui/newbuttonctrl2.h"
#include "ui/newcheckbox.h"
#include "ui/newspinctrl.h"
#include "ui/theme.h"
#include "ui/xdesignbutton.h"
#include "window_fixture.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

class ScreenshotTest : public WindowTest {
protected:
    template <class T> T* Convert(const char* text, DWORD style, RECT r, int id) {
        Child("Button", text, style, r, id);
        auto* control = new T;
        control->m_autoDelete = 1;
        EXPECT_TRUE(control->SubclassDlgItem(id, &parent));
        return control;
    }
    QImage Grab() {
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        return platform::win::FrameWidgetOf(parent.m_hWnd)->grab().toImage();
    }
};

TEST_F(ScreenshotTest, OwnerDrawnControlsInBothStyles) {
    // The program's look: the light theme as start-up sets it.
    std::vector<COLORREF> savedColors(g_themeColors, g_themeColors + kThemeColorCount);
    std::vector<int> savedSwitches(g_themeSwitches, g_themeSwitches + kThemeSwitchCount);
    InitThemeColors();
    g_themeSwitches[2] = 120;
    ::SetWindowPos(parent.m_hWnd, nullptr, 0, 0, 460, 250, SWP_NOMOVE | SWP_NOZORDER);
    parent.SetWindowText("Schaltfl\xE4"
                         "chen");
    auto* normal = Convert<CNewButtonCtrl2>("Speichern", BS_OWNERDRAW, {10, 10, 110, 36}, 11);
    auto* hot = Convert<CNewButtonCtrl2>("<b>Hervorgehoben", BS_OWNERDRAW, {120, 10, 240, 36}, 12);
    hot->m_hot = 1;
    Convert<CNewButtonCtrl2>("Gesperrt", BS_OWNERDRAW | WS_DISABLED, {250, 10, 340, 36}, 13);
    auto* split = Convert<CNewButtonCtrl2>("<left>Drucken", BS_OWNERDRAW, {350, 10, 450, 36}, 14);
    split->m_dropDown = 1;
    split->m_imageIndex = 1;
    normal->m_imageIndex = 0;
    const char* boxes[] = {"Nicht gew\xE4hlt", "<b>Gew\xE4hlt", "Teilweise", "<blue>Gesperrt"};
    for (int i = 0; i < 4; ++i) {
        auto* box = Convert<CNewCheckBox>(boxes[i], BS_OWNERDRAW | (i == 3 ? WS_DISABLED : 0),
                                          {10 + 110 * i, 50, 115 + 110 * i, 72}, 20 + i);
        box->m_checkState = i == 3 ? 1 : i;
        box->m_threeState = 1;
    }
    for (auto* group : {Convert<CGroupButtonCtrl>("<b>Adresse", BS_OWNERDRAW, {10, 80, 220, 150}, 30),
                        Convert<CGroupButtonCtrl>("<fill>Bank", BS_OWNERDRAW, {230, 80, 450, 150}, 31)}) {
        group->m_textColor = GetThemeColor(35);
        group->m_fillColor = 0xF5F5F5;
    }
    Convert<CNewSpinCtrl>("<spin>", BS_OWNERDRAW, {20, 160, 84, 192}, 40);
    int x = 100;
    for (int index : {2, 6, 3, 0}) {
        Child("Button", index == 2 ? "OK" : "Design", BS_OWNERDRAW, {x, 200, x + 80, 226}, 50 + index);
        auto* design = new XDesignButton;
        design->m_colorIndex = index;
        design->m_style = index == 0 ? 1 : 0;
        EXPECT_TRUE(design->SubclassDlgItem(50 + index, &parent));
        x += 88;
    }
    g_themeSwitches[6] = 0;
    QImage classic = Grab();
    g_themeSwitches[6] = 1;
    split->m_images.DeleteImageList(); // the metro painter keeps its drop arrows in the same list
    QImage metro = Grab();
    std::copy(savedColors.begin(), savedColors.end(), g_themeColors);
    std::copy(savedSwitches.begin(), savedSwitches.end(), g_themeSwitches);

    QImage both(classic.width(), classic.height() + metro.height() + 4, QImage::Format_RGB32);
    both.fill(Qt::darkGray);
    {
        QPainter p(&both);
        p.drawImage(0, 0, classic);
        p.drawImage(0, classic.height() + 4, metro);
    }
    EXPECT_TRUE(both.save("ownerdraw_controls.png"));
    // Something was painted on each row of controls (not only the white background).
    for (int y : {22, 60, 120, 175}) {
        bool painted = false;
        for (int px = 0; px < classic.width() && !painted; ++px)
            painted = classic.pixel(px, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(painted) << y;
    }
    EXPECT_NE(classic.pixel(60, 22), metro.pixel(60, 22)); // the two painters differ
}

} // namespace
