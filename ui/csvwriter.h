// CCsvWriter: writes a CSV file the way spreadsheet programs read it back: fields separated
// by ";", lines ending in CR LF, texts in the program's code page. Invariants:
// 1. Every field is put in double quotes and a quote inside it is doubled, so a ";", a quote
//    or a line break inside a text never shifts the columns. Texts are written whole.
// 2. The file is written whole (platform::WholeFileWrite) and put in place only when
//    everything was written: a failed export leaves the old file as it was.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/sys/wholefilewrite.h"

#include <string>

class CCsvWriter {
public:
    // False when the file cannot be created.
    bool Open(const char* path);
    void AddField(const char* text);
    void EndLine();
    // Writes what is left and puts the file in place; false when anything failed.
    bool Close();

private:
    bool Flush();

    platform::WholeFileWrite m_file;
    bool m_open = false;
    bool m_failed = false;
    bool m_lineStarted = false;
    std::string m_buffer;
};
