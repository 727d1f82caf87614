// The file open and save dialogs behind GetOpenFileName/GetSaveFileName: the filter forms and a
// hook through which tests answer in place of the dialog. Only platform code includes this.
#pragma once

#include "platform/win/winuser.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::win {

struct FileFilter {
    std::string display;  // "PDF-Dateien (*.pdf)"
    std::string patterns; // "*.pdf;*.PDF"
};

// The entries of a Win32 filter ("Text\0*.txt\0Alle\0*.*\0\0"); a display text without its
// pattern ends the list. Spaces around a text are dropped, and an entry that names its patterns
// first ("*.xml\0XML-Dateien\0") is read the other way round.
std::vector<FileFilter> ParseFileFilter(const char* filter);
// The one extension an entry names ("*.txt" gives "txt"); empty for "*.*" or several patterns.
std::string FilterExtension(const FileFilter& filter);
// The class library's filter form ("Text (*.txt)|*.txt|Alle (*.*)|*.*||") in the Win32 form.
std::string FileFilterFromBars(const char* bars);
// The name filter the Qt dialog shows for an entry: the display text with the patterns in
// parentheses ("Text (*.txt *.text)"), a trailing parenthesised part of the display replaced.
std::string QtNameFilter(const FileFilter& filter);

struct FileDialogRequest {
    bool save = false;
    DWORD flags = 0;
    std::vector<FileFilter> filters;
    int filterIndex = 0; // 0-based
    std::string folder;  // program paths (1252, "/")
    std::string fileName;
    std::string title;
    std::string defaultExtension;
};

struct FileDialogAnswer {
    bool accepted = false;
    std::vector<std::string> paths; // full program paths, all in one folder
    int filterIndex = 0;
};

// Tests answer here instead of showing the dialog; an empty hook shows the dialog again.
using FileDialogHook = std::function<FileDialogAnswer(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

} // namespace platform::win
