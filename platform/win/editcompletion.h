// Completion of a single-line edit while the user types: the platform's completer offers the
// words that begin with the text before the caret (any letter case) and puts the chosen one
// into the edit, which reports the change like any other.
#pragma once

#include "platform/win/winuser.h"

#include <string>
#include <vector>

namespace platform::win {

// Offers `words` (1252 texts) as completions of the single-line edit `edit`; an empty list
// removes them. False when `edit` is not a single-line edit.
bool SetEditCompletions(HWND edit, const std::vector<std::string>& words);

} // namespace platform::win
