// The texts of the program's resources that a user sees through the translation table, as a
// language file names them. Invariants:
// 1. A text is listed when the program passes it through the translation table: every entry of
//    the string table, every dialog caption, the text of every control except edit fields and
//    combo boxes (the dialogs never replace their text), every menu item except separators.
// 2. Only texts that hold words are listed: a text made only of markup tags ("<htext>"), format
//    conversions, digits and signs is never translated by a translator and is left out.
// 3. The list is sorted by its UTF-8 bytes and unique without regard to case, as the table
//    looks texts up (the first of texts equal but for case stands for all of them).
// 4. A text is written the way a language file holds it: UTF-8, a line feed as backslash-n and
//    a tab as backslash-t.
#pragma once

#include "tools/rc/rcscript.h"

#include <string>
#include <vector>

// The translated texts of a script, in the system code page (1252), invariants 1 to 3.
std::vector<std::string> TranslatedTexts(const rc::Script& script);
// Whether a text holds at least one word (invariant 2).
bool HoldsWords(const std::string& text);
// A 1252 text as a language file writes it (invariant 4).
std::string LanguageFileForm(const std::string& text);
