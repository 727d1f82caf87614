// The dimming overlays: their stack order with only the top one visible, their place over the
// main window, and the dialogs that push and pop them.
#include "dialog_fixture.h"

#include "tests/resources/testresource.h"
#include "ui/darkwndstack.h"
#include "ui/newdialog.h"

namespace {

class DarkWndTest : public DialogFixture {
protected:
    void TearDown() override {
        CDarkWndStack::RemoveAll();
        DialogFixture::TearDown();
    }
    const std::vector<CDarkWnd*>& Stack() { return CDarkWndStack::Get().Overlays(); }
    std::vector<bool> Visible() {
        std::vector<bool> v;
        for (CDarkWnd* w : Stack()) v.push_back(w->IsWindowVisible() != 0);
        return v;
    }
};

TEST_F(DarkWndTest, OnlyTheTopOverlayIsVisible) {
    EXPECT_EQ(CDarkWndStack::Pop(), 0); // empty: nothing happens
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Besitzer", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50,
                               nullptr, nullptr));
    ASSERT_EQ(CDarkWndStack::Push(&mainWnd), 1);
    ASSERT_EQ(CDarkWndStack::Push(&owner), 1);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, true}));

    // Always the main window's rectangle, whoever owns the overlay; layered, see-through input.
    CDarkWnd* top = Stack().back();
    CRect main, overlay;
    mainWnd.GetWindowRect(&main);
    top->GetWindowRect(&overlay);
    EXPECT_EQ(overlay, main);
    EXPECT_EQ(top->GetExStyle() & CDarkWnd::kExStyle, CDarkWnd::kExStyle);
    EXPECT_EQ(::GetWindow(top->m_hWnd, GW_OWNER), owner.m_hWnd);

    EXPECT_EQ(CDarkWndStack::Pop(), 1);
    EXPECT_EQ(Visible(), (std::vector<bool>{true}));
    EXPECT_EQ(CDarkWndStack::Pop(), 1);
    EXPECT_TRUE(Stack().empty());
    owner.DestroyWindow();
}

TEST_F(DarkWndTest, ModalDialogsDimTheMainWindowWhileTheyAreOpen) {
    g_themeSwitches[7] = 1;
    CNewDialog outer(IDD_TEST_BASEDLG, &mainWnd);
    ASSERT_TRUE(outer.Create(IDD_TEST_BASEDLG, &mainWnd));
    ASSERT_EQ(Stack().size(), 1u);
    CNewDialog inner(IDD_TEST_BASEDLG, &outer);
    ASSERT_TRUE(inner.Create(IDD_TEST_BASEDLG, &outer));
    EXPECT_EQ(Visible(), (std::vector<bool>{false, true}));

    struct Page : CNewDialog {
        Page(CWnd* parent) : CNewDialog(IDD_TEST_BASEDLG, parent) { m_bEmbedded = 1; }
    } page(&mainWnd);
    ASSERT_TRUE(page.Create(IDD_TEST_BASEDLG, &mainWnd));
    EXPECT_EQ(Stack().size(), 2u); // pages push nothing
    page.DestroyWindow();
    EXPECT_EQ(Stack().size(), 2u); // ... and pop nothing

    inner.DestroyWindow();
    EXPECT_EQ(Visible(), (std::vector<bool>{true}));
    outer.DestroyWindow();
    EXPECT_TRUE(Stack().empty());
}

} // namespace
