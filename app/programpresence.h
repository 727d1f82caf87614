// The presence of this program copy on its data folder: every copy holds a shared lock on the
// presence file "daten/zulauf3.lck" from its start to its end, so that a restore or a take-over
// can tell whether another copy still works on the data (platform::PresenceLock).
#pragma once

#include "platform/mfc/afx.h"

// Takes the shared lock (start-up); false when the file cannot be made or another copy replaces
// the data right now.
bool HoldProgramPresence();
// True when no other copy holds the data folder; the lock then stays exclusive until
// LetOtherCopiesIn (or the end of the program).
bool TakeDataFolderAlone();
// Takes the presence file's lock exclusively at once (the start-up, before it holds the shared
// one): false while any other copy holds its lock.
bool HoldDataFolderAlone();
void LetOtherCopiesIn();
void ReleaseProgramPresence();
