// The invoice dialog's document chooser as a user drives it: "Dokument", "Datei wählen" from the
// menu by the keys, and a file named in the file dialog or double-clicked in its list (the file
// dialog starts in the documents folder of the home a test sets with HomeFolder).
#pragma once

#include "entry/rechnungdlg.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "tests/common/filedialogview.h"
#include "tests/common/homefolder.h"
#include "tests/entry/entryfixture.h"

#include <QFileDialog>
#include <QListView>
#include <QTest>

#include <filesystem>
#include <string>

// Double-clicks the file `name` in the dialog's file view; false when it is not listed or the
// dialog stays open.
inline bool DoubleClickFile(QFileDialog* chooser, const std::string& name) {
    auto* view = chooser->findChild<QListView*>("listView");
    if (!view) return false;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        if (index.data().toString().toStdString() != name) continue;
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return PumpUntil([chooser] { return !chooser->isVisible(); }, 10000);
    }
    return false;
}

// What a user types for `path`: the file's name alone where the dialog already shows its folder.
// (A typed "/" opens the toolkit's folder completion, which on a loaded machine takes the keys
// that follow and leaves the dialog in "/" with an empty name.)
inline QString NameToType(QFileDialog* chooser, const std::string& path) {
    const std::filesystem::path file(path);
    std::error_code error;
    if (std::filesystem::equivalent(chooser->directory().absolutePath().toStdString(), file.parent_path(),
                                    error))
        return QString::fromStdString(file.filename().string());
    return QString::fromStdString(path);
}

// Opens the file dialog through the document menu (its first entry, "Datei wählen") and types
// `path` into its name field with Enter; false when the dialog did not take it.
inline bool ChooseThroughDocumentMenu(CRechnungDlg* dlg, const std::string& path) {
    bool taken = false;
    Inside([&] {
        if (platform::win::OpenMenuWindows().empty()) return;
        QWidget* keys = platform::win::FrameWidgetOf(platform::win::OpenMenuWindows().back());
        QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Return);
    });
    WhenFileDialogOpens([&](QFileDialog* chooser) {
        taken = EnterName(chooser, NameToType(chooser, path), [chooser] { return !chooser->isVisible(); });
        if (!taken) chooser->reject();
    });
    Click(dlg, CRechnungDlg::kDocumentButton);
    PumpUntil([&] { return taken; }, 30000);
    return taken;
}
