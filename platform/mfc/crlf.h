// The line breaks of the class library's text mode: a text file written in text mode has CR LF
// where the program's text has LF. CStdioFile::WriteString and the whole-file writers of text
// files share this one rule.
#pragma once

#include <string>

// The bytes text mode writes for `text` (up to its NUL): every LF as CR LF.
std::string WithCrLf(const char* text);
