// Every test starts with the look the process started with: the theme tables (colours, values,
// switches, command images) and the list metrics are taken before each test and put back after
// it, so a test that sets the program's look (or a colour of its own) cannot change what the
// next test in the same process draws. Linked into each test binary that draws with the tables.
#include "ui/newdialog.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

struct ThemeState {
    COLORREF colors[kThemeColorCount];
    int values[kThemeValueCount];
    int switches[kThemeSwitchCount];
    CommandImageSlot images[kCommandImageSlots];
    int listFontSize, listRowPadding, virtualListFontSize, virtualListRowPadding, virtualListAvgCharWidth;

    void Take() {
        std::copy(std::begin(g_themeColors), std::end(g_themeColors), colors);
        std::copy(std::begin(g_themeValues), std::end(g_themeValues), values);
        std::copy(g_themeSwitches, g_themeSwitches + kThemeSwitchCount, switches);
        std::copy(std::begin(g_commandImages), std::end(g_commandImages), images);
        listFontSize = g_listFontSize, listRowPadding = g_listRowPadding;
        virtualListFontSize = g_virtualListFontSize, virtualListRowPadding = g_virtualListRowPadding;
        virtualListAvgCharWidth = g_virtualListAvgCharWidth;
    }
    void PutBack() const {
        std::copy(std::begin(colors), std::end(colors), g_themeColors);
        std::copy(std::begin(values), std::end(values), g_themeValues);
        std::copy(std::begin(switches), std::end(switches), g_themeSwitches);
        std::copy(std::begin(images), std::end(images), g_commandImages);
        g_listFontSize = listFontSize, g_listRowPadding = listRowPadding;
        g_virtualListFontSize = virtualListFontSize, g_virtualListRowPadding = virtualListRowPadding;
        g_virtualListAvgCharWidth = virtualListAvgCharWidth;
    }
};

class ThemeStateKeeper : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_state.Take(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_state.PutBack(); }
    ThemeState m_state{};
};

const bool g_kept = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ThemeStateKeeper);
    return true;
}();

} // namespace
