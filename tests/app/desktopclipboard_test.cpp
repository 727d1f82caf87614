// The desktop clipboard reader: files offered by a file manager (file URLs beside their
// plain-text form) are taken as files; text of its own keeps them out.
#include "store/recordhelpers.h"
#include "ui/desktopclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

CStringArray Files(std::initializer_list<const char*> names) {
    CStringArray files;
    for (const char* name : names) files.Add(name);
    return files;
}

TEST(DesktopClipboard, TextOfItsOwnBesideFiles) {
    struct Case {
        const char* text;
        bool withFiles;
        bool own;
    } cases[] = {
        {"/tmp/a.pdf\n/tmp/b.xml\n", true, false},               // paths of the offered files
        {"file:///tmp/a.pdf\r\nfile:///tmp/b.xml", true, false}, // their URLs
        {"  /tmp/a.pdf  \n\n", true, false},                     // blanks and empty lines
        {"/tmp/a.pdf\nRechnung 4711", true, true},               // one line of its own
        {"Rechnung 4711", false, true},                          // plain text, no files
        {"", false, false},
    };
    for (const Case& c : cases) {
        CStringArray files = c.withFiles ? Files({"/tmp/a.pdf", "/tmp/b.xml"}) : CStringArray();
        EXPECT_EQ(DesktopClipboard::IsTextOfItsOwn(c.text, files), c.own) << c.text;
    }
}

TEST(DesktopClipboard, FileManagerOfferGivesTheDocuments) {
    CStringArray nothing;
    EXPECT_EQ(GetClipboardDocFiles(nothing), 0); // no clipboard registered: none offered
    DesktopClipboard desktop;
    desktop.Register();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("clip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string pdf = (folder / "Re 1.pdf").string(), txt = (folder / "notiz.txt").string();
    std::ofstream(pdf) << "%PDF-1.4\n%%EOF\n";
    std::ofstream(txt) << "Notiz";

    auto offer = [&](const QString& text) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(pdf)),
                       QUrl::fromLocalFile(QString::fromStdString(txt))});
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
    };
    offer(QString::fromStdString(pdf + "\n" + txt));
    CStringArray documents;
    EXPECT_EQ(GetClipboardDocFiles(documents), 1);
    ASSERT_EQ(documents.GetSize(), 1);
    EXPECT_EQ(documents[0], CString(pdf.c_str()));
    EXPECT_EQ(GetClipboardDocFile(), CString(pdf.c_str()));

    offer("Bitte Rechnung pr\u00fcfen");
    CStringArray none;
    EXPECT_EQ(GetClipboardDocFiles(none), 0);
    std::filesystem::remove_all(folder);
}

} // namespace
