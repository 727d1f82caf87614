// Setting a file's modification time from a date-time of the cloud's services.
#pragma once

#include "platform/mfc/afx.h"

class CDateTime;

// Sets the file's modification time to the date-time read as local time (daylight saving as the
// system says); false when the file is missing or the time cannot be set.
bool SetFileTimeFromStamp(const CString& path, const CDateTime& stamp);
