// The symbol strips of the invoice groups and payment methods as the program loads them: 64
// square cells at 32 and at 16 pixels, each a coloured picture on a transparent key, every
// default entry's symbol among them; and pictures of a payment-method combo and choice menu
// for people to look at ("group_combo.png", "group_menu.png" in the build folder).
#include "entry/gruppenui.h"
#include "platform/win/menu.h"
#include "resources/resource.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "tests/ui/window_fixture.h"
#include "ui/bitmapcombo.h"
#include "ui/metromenu.h"
#include "ui/newimagelist.h"
#include "ui/theme.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

constexpr int kTitleText = 2060; // a test string

bool Colourful(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return std::max({r, g, b}) - std::min({r, g, b}) >= 60;
}

bool ColourfulPixel(QRgb c) {
    return Colourful(RGB(qRed(c), qGreen(c), qBlue(c)));
}

// What one cell shows: pixels that keep their colour on black and on white are picture, the
// others are the transparent key.
struct CellPixels {
    int picture = 0, colourful = 0, total = 0;
};

CellPixels Inspect(CNewImageList& list, int index, int size) {
    MarkupCanvas white(size, size), black(size, size);
    black.dc.FillSolidRect(0, 0, size, size, 0x000000);
    list.Draw(&white.dc, index, POINT{0, 0}, ILD_TRANSPARENT);
    list.Draw(&black.dc, index, POINT{0, 0}, ILD_TRANSPARENT);
    CellPixels cell;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const COLORREF c = white.dc.GetPixel(x, y);
            ++cell.total;
            if (c != black.dc.GetPixel(x, y)) continue;
            ++cell.picture;
            cell.colourful += Colourful(c);
        }
    return cell;
}

std::vector<int> DefaultSymbols() {
    CZahlarten methods;
    methods.SetDefaults();
    CZulaufgruppen groups;
    groups.SetDefaults();
    std::vector<int> symbols;
    for (const CGruppen* list : {static_cast<CGruppen*>(&methods), static_cast<CGruppen*>(&groups)})
        for (int i = 0; i < CGruppen::kMax; ++i)
            if (list->Exists(i)) symbols.push_back(list->GetSymbol(i));
    return symbols;
}

TEST(GroupSymbolStrips, SixtyFourColouredPicturesOnTheKeyAtBothSizes) {
    EnsureMarkupGuiApp();
    const std::vector<int> defaults = DefaultSymbols();
    ASSERT_EQ(defaults.size(), size_t(CZahlarten::kDefaultCount) + 1);
    struct Case {
        const char* what;
        UINT id;
        int size;
    } cases[] = {
        {"32-pixel strip", IDB_GRUPPENSYMBOLE, 32},
        {"16-pixel strip", IDB_GRUPPENSYMBOLE16, 16},
        {"small-icon strip of the lists", IDB_SMALLICONS, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNewImageList list;
        ASSERT_TRUE(list.LoadBitmapColored(c.id, 0xFFFFFF, -1));
        ASSERT_EQ(list.GetImageCount(), 64);
        const SIZE cell = list.GetImageSize();
        EXPECT_EQ(cell.cx, c.size);
        EXPECT_EQ(cell.cy, c.size);
        CellPixels strip;
        for (int i = 0; i < 64; ++i) {
            const CellPixels p = Inspect(list, i, c.size);
            // Neither empty nor a square without transparency.
            EXPECT_GE(p.picture * 10, p.total) << "cell " << i;
            EXPECT_LE(p.picture * 10, p.total * 9) << "cell " << i;
            strip.picture += p.picture;
            strip.colourful += p.colourful;
        }
        // The pictures keep their colours (a strip read as a grey-level mask would lose them).
        EXPECT_GE(strip.colourful * 2, strip.picture);
        for (int symbol : defaults) {
            EXPECT_GE(symbol, 0);
            EXPECT_LT(symbol, list.GetImageCount());
        }
    }
}

// Runs `during` once the menu is open; a menu left open ends after a few seconds.
void WhenMenuOpen(std::function<void()> during) {
    QTimer::singleShot(0, [during] {
        if (!platform::win::OpenMenuWindows().empty()) during();
    });
    QTimer::singleShot(4000, [] { EndMenu(); });
}

// Colourful pixels in the left `width` columns of the picture: the symbol column.
int ColourfulLeft(const QImage& image, int width) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < std::min(width, image.width()); ++x) n += ColourfulPixel(image.pixel(x, y));
    return n;
}

class GroupPicturesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedColors.assign(g_themeColors, g_themeColors + kThemeColorCount);
        savedStrip = g_themeValues[8];
        InitThemeColors();
        g_themeValues[8] = IDB_GRUPPENSYMBOLE;
        methods.SetDefaults();
    }
    void TearDown() override {
        std::copy(savedColors.begin(), savedColors.end(), g_themeColors);
        g_themeValues[8] = savedStrip;
        WindowTest::TearDown();
    }
    CZahlarten methods;
    std::vector<COLORREF> savedColors;
    int savedStrip = 0;
};

TEST_F(GroupPicturesTest, PaymentMethodComboShowsTheSymbols) {
    Child("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
          {10, 10, 230, 330}, 2060);
    auto* heap = new CBitmapCombo;
    heap->m_autoDelete = 1; // goes with its window, whatever happens below
    CBitmapCombo& combo = *heap;
    ASSERT_TRUE(combo.SubclassDlgItem(2060, &parent));
    combo.SetItemHeight(IDB_GRUPPENSYMBOLE16);
    FillComboBoxText(methods, &combo, "Alle Zahlarten");
    combo.SetCurSel(1);
    combo.ShowDropDown(TRUE);
    Pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(combo.SendMessage(CB_GETCOMBOBOXINFO, 0, LPARAM(&info)));
    ASSERT_TRUE(::IsWindowVisible(info.hwndList));
    const QImage field = platform::win::FrameWidgetOf(parent.m_hWnd)->grab().toImage();
    const QImage rows = platform::win::FrameWidgetOf(info.hwndList)->grab().toImage();
    combo.ShowDropDown(FALSE);
    ASSERT_FALSE(rows.isNull());
    // Twelve rows; every row but the "all" row on top carries its method's picture.
    EXPECT_GE(rows.height(), 12 * combo.GetItemHeight(0));
    const int itemHeight = combo.GetItemHeight(0);
    for (int row = 1; row < 12; ++row)
        EXPECT_GT(ColourfulLeft(rows.copy(0, row * itemHeight, rows.width(), itemHeight), 3 * itemHeight / 2),
                  4)
            << row;
    QImage picture(std::max(field.width(), rows.width() + 10), 40 + rows.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, field.copy(0, 0, field.width(), 40));
    painter.drawImage(10, 40, rows);
    painter.end();
    EXPECT_TRUE(picture.save("group_combo.png"));
}

TEST_F(GroupPicturesTest, ChoiceMenuShowsTheSymbols) {
    QImage image;
    WhenMenuOpen([&] {
        image = platform::win::FrameWidgetOf(platform::win::OpenMenuWindows().back())->grab().toImage();
        EndMenu();
    });
    int current = 0;
    CString::SetStringLoader([](UINT id, std::string& out) {
        out = "Zahlart w\xE4hlen";
        return id == kTitleText;
    });
    FillChoiceList(methods, &parent, current, kTitleText, 150, 150);
    CString::SetStringLoader(nullptr);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(ColourfulLeft(image, 40), 11 * 4);
    EXPECT_TRUE(image.save("group_menu.png"));
}

} // namespace
