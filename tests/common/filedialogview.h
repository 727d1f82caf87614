// The open or save dialog as the user sees it: the names its file view lists, a hand that acts
// on the dialog once it is up, and a name typed into it.
#pragma once

#include "tests/common/pumpuntil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>

// The names the dialog's file view lists in its folder (those of the chosen filter).
inline std::set<std::string> ListedFiles(QFileDialog* dialog) {
    std::set<std::string> names;
    auto* view = dialog ? dialog->findChild<QListView*>("listView") : nullptr;
    if (!view || !view->model()) return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.insert(view->model()->index(row, 0, root).data().toString().toStdString());
    return names;
}

// Runs `act` from the event loop once a file dialog is the active modal window, polling without
// a loop of its own, so that a dialog opened later by a posted command is found too. Gives up
// after `timeoutMs`.
inline void WhenFileDialogOpens(std::function<void(QFileDialog*)> act, int timeoutMs = 30000) {
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act = std::move(act), timeoutMs] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        *waited += poll->interval();
        if (!dialog && *waited < timeoutMs) return;
        poll->stop();
        poll->deleteLater();
        if (dialog) act(dialog);
    });
    poll->start(20);
}

// Types `text` into the dialog's name field and presses Enter until `done` holds, as a user
// presses it again when the first Enter only closed the name completion's list. False when
// `done` never held.
inline bool EnterName(QFileDialog* dialog, const QString& text, const std::function<bool()>& done) {
    QLineEdit* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!edit) return false;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    for (int attempt = 0; attempt < 5 && !done(); ++attempt) {
        QAbstractItemView* list = edit->completer() ? edit->completer()->popup() : nullptr;
        QTest::keyClick(list && list->isVisible() ? static_cast<QWidget*>(list) : edit, Qt::Key_Return);
        PumpUntil(done, 3000);
    }
    return done();
}
