// Every check box of every dialog ticks through real input and is read back: the mouse on the
// box, the mouse on its caption and the space bar. First every template of the program that has
// check boxes, shown in the base dialog (the converted box and the window's own check state
// agree); then the dialogs whose class handles its boxes, run as the user runs them and
// confirmed with Enter, their values read from the dialog object afterwards.
#include "entry/gruppeeditdlg.h"
#include "entry/skontodlg.h"
#include "entry/spalteanpassendlg.h"
#include "entry/zulaufgruppeeditdlg.h"
#include "platform/mfc/cdataexchange.h"
#include "platform/mfc/ddx.h"
#include "platform/win/resources.h"
#include "platform/win/window.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/newdialog.h"
#include "ui/unizeitraumdlg.h"
#include "views/listfontsizedlg.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kButtonKind = 0xF;
constexpr uint32_t kCheckKinds[] = {BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE};

bool IsCheckBox(const platform::res::DialogItem& item) {
    if (std::string(item.className) != "Button") return false;
    for (uint32_t kind : kCheckKinds)
        if ((item.style & kButtonKind) == kind) return true;
    return false;
}

QWidget* WidgetOf(CWnd* dlg, int id) {
    return platform::win::ClientWidgetOf(::GetDlgItem(dlg->m_hWnd, id));
}

// The three ways a user ticks a box; each one changes the state once.
enum class Input { Box, Caption, Space };
const char* Name(Input input) {
    return input == Input::Box       ? "click on the box"
           : input == Input::Caption ? "click on the caption"
                                     : "space";
}

void Tick(CDialog* dlg, int id, Input input) {
    QWidget* w = WidgetOf(dlg, id);
    ASSERT_NE(w, nullptr) << id;
    switch (input) {
    case Input::Box:
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, w->height() / 2));
        break;
    case Input::Caption:
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() - 3, w->height() / 2));
        break;
    case Input::Space:
        dlg->GotoDlgCtrl(dlg->GetDlgItem(id));
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Space);
        break;
    }
    PumpEvents();
}

// What the dialog's exchange reads from the box.
int Exchanged(CWnd* dlg, int id) {
    CDataExchange save(dlg, TRUE);
    int value = -1;
    DDX_Check(&save, id, value);
    return value;
}

class CheckBoxes : public DialogFixture {
protected:
    // A group editor's "Als Standardgruppe festlegen" ticked and confirmed.
    template <class D> std::string DefaultGroup(Input input);
};

TEST_F(CheckBoxes, EveryTemplatesBoxesTickByMouseCaptionAndSpace) {
    const platform::res::ResourceTable& table = platform::res::ProgramResources();
    int boxes = 0;
    for (int d = 0; d < table.dialogCount; ++d) {
        const platform::res::DialogTemplate& t = table.dialogs[d];
        std::vector<int> ids;
        for (int i = 0; i < t.itemCount; ++i)
            if (IsCheckBox(t.items[i]) && t.items[i].id > 0 && (t.items[i].style & WS_VISIBLE) &&
                !(t.items[i].style & WS_DISABLED))
                ids.push_back(t.items[i].id);
        if (ids.empty()) continue;
        CNewDialog dlg(UINT(t.id), &mainWnd);
        ASSERT_TRUE(dlg.Create(UINT(t.id), &mainWnd)) << t.id;
        dlg.ShowWindow(SW_SHOW);
        PumpEvents();
        for (int id : ids) {
            ++boxes;
            int expected = 0;
            for (Input input : {Input::Box, Input::Caption, Input::Space}) {
                Tick(&dlg, id, input);
                expected = expected ? 0 : 1;
                EXPECT_EQ(dlg.IsDlgButtonChecked(id), UINT(expected))
                    << "template " << t.id << ", box " << id << ", " << Name(input);
                EXPECT_EQ(Exchanged(&dlg, id), expected) << "template " << t.id << ", box " << id;
            }
        }
        dlg.DestroyWindow();
    }
    EXPECT_GE(boxes, 10) << "the program's templates hold more check boxes than were found";
}

// The converter leaves a "Button" with the id -1 as it is, so a marked caption there (a heading)
// would show nothing at all.
TEST_F(CheckBoxes, NoMarkedControlOfATemplateIsLeftWithoutAnId) {
    const platform::res::ResourceTable& table = platform::res::ProgramResources();
    for (int d = 0; d < table.dialogCount; ++d)
        for (int i = 0; i < table.dialogs[d].itemCount; ++i) {
            const platform::res::DialogItem& item = table.dialogs[d].items[i];
            if (std::string(item.className) == "Button" && item.text[0] == '<') {
                EXPECT_NE(item.id, -1) << "template " << table.dialogs[d].id << ": " << item.text;
            }
        }
}

// A dialog run modally: `act` ticks inside the loop (and may look at the dialog), Enter ends it.
void RunTicking(CDialog& dlg, std::function<void(CDialog*)> act, INT_PTR& result) {
    QTimer::singleShot(0, [&dlg, act] {
        PumpEvents();
        // Enter did not end it: the dialog goes anyway, and the result says so.
        QTimer::singleShot(2000, [h = dlg.m_hWnd] {
            if (auto* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h)); d && ::IsWindowVisible(h))
                d->EndDialog(IDABORT);
        });
        act(&dlg);
        // Enter where the keys are: the box the user just ticked.
        const HWND focus = ::GetFocus();
        QWidget* keys = platform::win::ClientWidgetOf(focus ? focus : dlg.m_hWnd);
        if (keys) QTest::keyClick(keys, Qt::Key_Return);
    });
    result = dlg.DoModal();
}

template <class D> std::string CheckBoxes::DefaultGroup(Input input) {
    D dlg(&mainWnd);
    dlg.Name = "B\xFCro";
    INT_PTR result = 0;
    RunTicking(
        dlg, [input](CDialog* d) { Tick(d, CGruppeEditDlg::kDefault, input); }, result);
    return std::string(result != IDOK ? " not ended by Enter" : "") +
           (dlg.Standard ? "" : " not the default group");
}

TEST_F(CheckBoxes, DialogsReadTheirBoxesBackAfterOK) {
    struct Case {
        const char* name;
        Input input;
        std::function<std::string()> run; // the values read back after OK ("" when as expected)
    };
    auto ticks = [](std::vector<int> ids, Input input) {
        return [ids, input](CDialog* dlg) {
            for (int id : ids) Tick(dlg, id, input);
        };
    };
    std::vector<Case> cases;
    for (Input input : {Input::Box, Input::Caption, Input::Space}) {
        cases.push_back({"Skonto", input, [&, input] {
                             CSkontoDlg dlg(&mainWnd);
                             dlg.Satz = 200;
                             bool enabledAfterTick = false;
                             INT_PTR result = 0;
                             RunTicking(
                                 dlg,
                                 [&](CDialog* d) {
                                     EXPECT_FALSE(d->GetDlgItem(kSkontoRateEdit)->IsWindowEnabled());
                                     Tick(d, kSkontoCheck, input);
                                     enabledAfterTick = d->GetDlgItem(kSkontoRateEdit)->IsWindowEnabled() &&
                                                        d->GetDlgItem(kSkontoDateEdit)->IsWindowEnabled();
                                 },
                                 result);
                             std::string out;
                             if (result != IDOK) out += " not ended by Enter";
                             if (!dlg.Aktiv) out += " discount off";
                             if (!enabledAfterTick) out += " rate and date still grey";
                             return out;
                         }});
        cases.push_back({"Spalte anpassen", input, [&, input] {
                             CSpalteAnpassenDlg dlg(&mainWnd);
                             dlg.Breite = 80;
                             INT_PTR result = 0;
                             RunTicking(dlg, ticks({kSpalteShowCheck}, input), result);
                             return std::string(result != IDOK ? " not ended by Enter" : "") +
                                    (dlg.Zeigen ? "" : " column not shown");
                         }});
        cases.push_back({"Schriftgrösse", input, [&, input] {
                             CListFontSizeDlg dlg(&mainWnd);
                             dlg.m_nSize = 10;
                             INT_PTR result = 0;
                             RunTicking(dlg, ticks({kListFontSizeLarge}, input), result);
                             return std::string(result != IDOK ? " not ended by Enter" : "") +
                                    (dlg.m_nSize == 11 ? "" : " size " + std::to_string(dlg.m_nSize));
                         }});
        cases.push_back({"Gruppe", input, [&, input] { return DefaultGroup<CGruppeEditDlg>(input); }});
        cases.push_back(
            {"Rechnungsgruppe", input, [&, input] { return DefaultGroup<CZulaufGruppeEditDlg>(input); }});
        cases.push_back({"Zeitraum", input, [&, input] {
                             CUniZeitraumDlg dlg(&mainWnd);
                             dlg.m_from.Set(1, 1, 2024);
                             dlg.m_to.Set(31, 1, 2024);
                             INT_PTR result = 0;
                             RunTicking(dlg, ticks({IDC_ZEITRAUM_UNTILTODAY}, input), result);
                             return std::string(result != IDOK ? " not ended by Enter" : "") +
                                    (dlg.m_untilToday ? "" : " not until today");
                         }});
    }
    for (const Case& c : cases) EXPECT_EQ(c.run(), "") << c.name << ", " << Name(c.input);
}

} // namespace
