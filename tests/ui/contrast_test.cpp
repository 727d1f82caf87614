// Readable colours, computed as the controls compute them: normal text and links at least
// 4.5:1 and disabled text at least 3:1 against their background, in the program's light look
// (the metro painters) and in the classic look, on light and on dark backgrounds.
#include "ui/contrast.h"
#include "ui/htmltextctrl.h"
#include "ui/metromenu.h"
#include "ui/newbuttonctrl2.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

namespace {

TEST(Contrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 0.001);
    EXPECT_NEAR(ContrastRatio(0xE1E1E1, 0xFFFFFF), 1.3, 0.05); // the old disabled "LOS"
    EXPECT_NEAR(ContrastRatio(0x993300, 0x303030), 1.2, 0.1);  // #003399 on #303030
    // A colour that is readable already stays as it is.
    EXPECT_EQ(WithContrast(0x141414, 0xFFFFFF, kNormalTextContrast), COLORREF(0x141414));
}

TEST(Contrast, ComputedColoursReachTheirMinimum) {
    struct Case {
        const char* what;
        COLORREF text;
        COLORREF back;
        double minimum;
    };
    std::vector<Case> cases;
    for (COLORREF fill :
         {COLORREF(0xFFFFFF), COLORREF(0xF0F0F0), COLORREF(0xAE7024), COLORREF(0x303030), COLORREF(0x808080),
          GetThemeColor(ThemeColor::ButtonText), GetThemeColor(ThemeColor::ButtonHoverFill)}) {
        cases.push_back(
            {"metro button", CNewButtonCtrl2::MetroTextColor(fill, false), fill, kNormalTextContrast});
        cases.push_back({"metro button disabled", CNewButtonCtrl2::MetroTextColor(fill, true), fill,
                         kDisabledTextContrast});
        cases.push_back(
            {"classic button disabled",
             CNewButtonCtrl2::ClassicTextColor(GetThemeColor(ThemeColor::ButtonDisabledText), fill, true),
             fill, kDisabledTextContrast});
        cases.push_back({"classic button",
                         CNewButtonCtrl2::ClassicTextColor(GetThemeColor(ThemeColor::SheetText), fill, false),
                         fill, kNormalTextContrast});
        CHtmlTextCtrl markup;
        markup.m_backColor = fill;
        cases.push_back({"link", markup.Readable(GetThemeColor(ThemeColor::Link), kNormalTextContrast), fill,
                         kNormalTextContrast});
        cases.push_back(
            {"disabled link", markup.Readable(0xC0C0C0, kDisabledTextContrast), fill, kDisabledTextContrast});
    }
    for (bool highlighted : {false, true})
        cases.push_back({"menu shortcut", CMetroMenu::ShortcutTextColor(highlighted),
                         GetThemeColor(highlighted ? ThemeColor::MenuHotBack : ThemeColor::MenuBack),
                         kNormalTextContrast});
    for (const Case& c : cases)
        EXPECT_GE(ContrastRatio(c.text, c.back), c.minimum)
            << c.what << std::hex << " 0x" << c.text << " on 0x" << c.back;
}

} // namespace
