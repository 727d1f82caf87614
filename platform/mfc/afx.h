// The class library's non-window part in one include.
#pragma once

#include "platform/mfc/cfile.h"
#include "platform/mfc/cfilefind.h"
#include "platform/mfc/collections.h"
#include "platform/mfc/cstdiofile.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/ctime.h"
#include "platform/mfc/exceptions.h"
#include "platform/sys/lasterror.h"
