// The line breaks of text handed to Windows-style consumers: a text file written in text mode
// and the clipboard's CF_TEXT have CR LF where the program's text has LF. CStdioFile::WriteString,
// the whole-file writers of text files and the clipboard share this one rule.
#pragma once

#include <string>
#include <string_view>

// The bytes text mode writes for `text`: every LF as CR LF, also one that follows a CR already
// (text mode writes CR CR LF for it).
std::string WithCrLf(std::string_view text);
