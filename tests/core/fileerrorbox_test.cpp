/*
 * Checks the message box shown after a failed file access: how its text is put together, escaped
 * and translated, and when a repeat stays silent. ShowFileError takes the cause from the thread's
 * last error, so a test sets that error, or provokes it, right before the call. A recording box
 * catches the calls instead of showing them.
 */
#include "core/fileerrorbox.h"
#include "core/translationtable.h"
#include "recordingmessagebox.h"

#include <gtest/gtest.h>

TEST(ShowFileError, ShowsTheSystemTextThenThePath) {
    RecordingMessageBox box;
    CString path = "/nonexistent-folder-of-the-test/zulauf3.vdt";
    CFile file;
    ASSERT_FALSE(file.Open(path, CFile::modeRead));
    // Must follow the failed Open directly, because another system call in between could replace
    // the error it reports.
    ShowFileError(path);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].style, 48u);
    EXPECT_EQ(box.calls[0].autoClose, 0u);
    const CString& text = box.calls[0].markup;
    EXPECT_EQ(text.Find("<h1>Dateifehler</h1>"), 0);
    int errorAt = text.Find(platform::GetErrorText(ERROR_PATH_NOT_FOUND).c_str());
    // A missing folder may be reported as a missing path or as a missing file, so either text will
    // do.
    if (errorAt < 0) errorAt = text.Find(platform::GetErrorText(ERROR_FILE_NOT_FOUND).c_str());
    EXPECT_GT(errorAt, 0) << text.GetString();
    EXPECT_GT(text.Find(path), errorAt);
}

TEST(ShowFileError, AnErrorWithoutTextStillNamesTheFile) {
    RecordingMessageBox box;
    SetLastError(0xFFFFu);
    ShowFileError("a.txt");
    ASSERT_EQ(box.calls.size(), 1u);
    // The empty error text leaves its place between the breaks: one before it and two after it
    // make three in a row.
    EXPECT_NE(box.calls[0].markup.Find("aufgetreten:<br><br><br>a.txt"), -1)
        << box.calls[0].markup.GetString();
}

// One box for one cause in one command: the same file with the same error again says nothing
// until the command has ended; another file or another error is told at once.
TEST(ShowFileError, OneCauseIsToldOnceInACommand) {
    RecordingMessageBox box;
    const struct {
        const char* file;
        DWORD error;
        bool endsCommandFirst;
        bool told;
    } steps[] = {
        {"/daten/zulauf3.vdt", ERROR_FILE_CORRUPT, false, true},
        {"/daten/zulauf3.vdt", ERROR_FILE_CORRUPT, false, false},
        {"/daten/zulauf3.vdt", ERROR_FILE_CORRUPT, false, false},
        {"/daten/mails.vdt", ERROR_FILE_CORRUPT, false, true},
        {"/daten/zulauf3.vdt", ERROR_ENTRY_IS_FIFO, false, true},
        {"/daten/zulauf3.vdt", ERROR_FILE_CORRUPT, true, true},
        {"/daten/zulauf3.vdt", ERROR_FILE_CORRUPT, false, false},
    };
    size_t told = 0;
    for (const auto& step : steps) {
        if (step.endsCommandFirst) EndFileErrorCommand();
        // Set after the command has ended and right before the call, so that nothing else can
        // change the error first.
        SetLastError(step.error);
        ShowFileError(step.file);
        told += step.told;
        ASSERT_EQ(box.calls.size(), told) << step.file << " " << step.error;
        if (step.told) {
            EXPECT_NE(box.calls.back().markup.Find(step.file), -1);
        }
    }
}

// A file's name and the system's text are outside text: their "<" and "&" never become markup.
TEST(ShowFileError, NamesAndErrorTextsShowAsWritten) {
    const CString text = FormatFileErrorText("Fehler <b>&amp;", "/tmp/<red>Rechnung & Co.pdf");
    // "<" and "&" are replaced while ">" stays. An "&amp;" already in the text is escaped once
    // more, so the reader sees it exactly as it was written.
    EXPECT_NE(text.Find("Fehler &lt;b>&amp;amp;"), -1) << text.GetString();
    EXPECT_NE(text.Find("/tmp/&lt;red>Rechnung &amp; Co.pdf"), -1) << text.GetString();
    EXPECT_EQ(text.Find("<red>"), -1);
}

namespace {
bool DutchLoader(UINT id, std::string& out) {
    if (id != 29022) return false;
    out = "<h1>Dateifehler</h1><br><br>Beim Dateizugriff ist ein Fehler aufgetreten:<br>%s<br><br>%s";
    return true;
}
} // namespace

TEST(ShowFileError, UsesTheTranslationOnlyWhenItFits) {
    CString::SetStringLoader(DutchLoader);
    InitTranslationTable();
    // Column 0 must equal the loader's text exactly, as it is the key for the lookup; columns
    // without a text here stay empty.
    CString row[kLanguageCount] = {
        "<h1>Dateifehler</h1><br><br>Beim Dateizugriff ist ein Fehler aufgetreten:<br>%s<br><br>%s",
        "<h1>Bestandsfout</h1><br><br>%s<br><br>%s"};
    GetTranslationTable().AddEntry(row);
    GetTranslationTable().m_loaded = 1;
    SetCurrentLanguage(1);
    EXPECT_EQ(FormatFileErrorText("X", "f.txt"), "<h1>Bestandsfout</h1><br><br>X<br><br>f.txt");
    SetCurrentLanguage(2); // no English text: the German one
    EXPECT_EQ(FormatFileErrorText("X", "f.txt").Find("<h1>Dateifehler</h1>"), 0);
    SetCurrentLanguage(0);
    InitTranslationTable();
    CString::SetStringLoader(nullptr);
}
