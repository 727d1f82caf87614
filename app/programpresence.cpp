/*
 * Offers one process-wide lock on the data folder through plain functions; the lock object is made
 * at first use and shared by them all.
 */
#include "app/programpresence.h"

#include "core/programfolders.h"
#include "platform/sys/datafolderfiles.h"

namespace {

platform::PresenceLock& Presence() {
    static platform::PresenceLock lock;
    return lock;
}

} // namespace

bool HoldProgramPresence() {
    return Presence().Hold(GetDataFilePath("zulauf3.lck").GetString());
}

bool TakeDataFolderAlone() {
    // The shared lock comes first; if it cannot be had, exclusive use is not tried.
    if (!Presence().IsHeld() && !HoldProgramPresence()) return false;
    return Presence().TakeAlone();
}

bool HoldDataFolderAlone() {
    return Presence().HoldAlone(GetDataFilePath("zulauf3.lck").GetString());
}

void LetOtherCopiesIn() {
    Presence().LetOthersIn();
}

void ReleaseProgramPresence() {
    Presence().Release();
}
