// The dialog tests of invoice entry: a GUI application and main window (the dialog fixture),
// a program folder of their own with the main store, VAT rates 7 % and 19 %, "," and "EUR",
// empty company caches, the real dialogs registered behind the data model, and every message
// box recorded and answered.
#pragma once

#include "core/amounttext.h"
#include "core/programfolders.h"
#include "entry/invoicedialogsui.h"
#include "platform/win/window.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/rechnungsnummernindex.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "tests/store/invoicefixture.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/uniboxdlg.h"
#include "ui/unimessageboxsink.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The open dialog of class D (the last one opened), or null.
template <class D> D* OpenDialog() {
    D* found = nullptr;
    for (HWND h : platform::win::TopLevelWindows())
        if (::IsWindow(h) && ::IsWindowVisible(h))
            if (auto* d = dynamic_cast<D*>(CWnd::FromHandlePermanent(h))) found = d;
    return found;
}

// Where pictures for people to look at go: beside the test program in the build folder.
inline QString PicturePath(const char* name) {
    const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    return QString::fromStdString((folder / name).string());
}

// Runs `act` inside the next modal loop.
inline void Inside(std::function<void()> act) {
    QTimer::singleShot(0, std::move(act));
}

// Runs `act` from the event loop once a dialog of class D stands and takes input (not disabled
// under a message box of its own), polling without a loop of its own, so that a dialog a click
// opens later is found too; `act` gets null when none came within `timeoutMs`.
template <class D> void WhenDialogOpens(std::function<void(D*)> act, int timeoutMs = 30000) {
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act = std::move(act), timeoutMs] {
        D* dialog = OpenDialog<D>();
        if (dialog && !dialog->IsWindowEnabled()) dialog = nullptr;
        *waited += poll->interval();
        if (!dialog && *waited < timeoutMs) return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(20);
}

// A click on a control with the mouse, through the window layer's Qt side.
inline void Click(CWnd* dlg, int id, QPoint at = QPoint(6, 6)) {
    QWidget* w = platform::win::ClientWidgetOf(::GetDlgItem(dlg->m_hWnd, id));
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

inline QWidget* Focused() {
    return QApplication::focusWidget();
}

inline QLineEdit* LineOf(CWnd* dlg, int id) {
    QWidget* w = platform::win::ClientWidgetOf(::GetDlgItem(dlg->m_hWnd, id));
    return w ? w->findChild<QLineEdit*>() : nullptr;
}

// Clicks into an edit field, replaces its text by typing and leaves it with Tab.
inline void Type(CWnd* dlg, int id, const char* text) {
    QLineEdit* line = LineOf(dlg, id);
    ASSERT_NE(line, nullptr) << id;
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QCoreApplication::processEvents();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QString::fromLatin1(text));
    QTest::keyClick(line, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

class EntryTest : public DialogFixture {
protected:
    TempDir dir;
    CInvoiceDialogsUi dialogs;
    CUniMessageBoxSink boxSink; // the data model's boxes show as the program's message box
    std::vector<std::string> boxes;
    std::deque<int> answers; // the buttons the next boxes are answered with (OK when none)

    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(PrepareInvoiceFolder(dir));
        CRechnungsnummernIndex::Invalidate();
        dialogs.Register();
        boxSink.Register();
        CUniBoxDlg::InitHook() = [this](CUniBoxDlg* box) {
            boxes.push_back(box->m_text.GetString());
            int answer = IDOK;
            if (!answers.empty()) answer = answers.front(), answers.pop_front();
            QTimer::singleShot(0, [box, answer] { box->EndDialog(answer); });
        };
    }
    void TearDown() override {
        CUniBoxDlg::InitHook() = nullptr;
        dialogs.Unregister();
        boxSink.Unregister();
        GetMainStore().Close();
        CFirmenCache::Clear();
        CRechnungsnummernIndex::Invalidate();
        DialogFixture::TearDown();
    }

    uint32_t StoreCompany(int number, const char* name) {
        CFirma f;
        f.m_nummer = number;
        f.m_name = name;
        EXPECT_TRUE(GetMainStore().Insert(f, TRUE));
        CFirmenCache::AddCompany(f.m_id, name, uint32_t(number));
        return f.m_id;
    }
    bool Shown(const char* part) const {
        for (const auto& b : boxes)
            if (b.find(part) != std::string::npos) return true;
        return false;
    }
};
