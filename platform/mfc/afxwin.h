// The class library's window part in one include.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/cbutton.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/cmonthcalctrl.h"
#include "platform/mfc/cobject.h"
#include "platform/mfc/cprogressctrl.h"
#include "platform/mfc/crect.h"
#include "platform/mfc/cscrollbar.h"
#include "platform/mfc/cstatic.h"
#include "platform/mfc/ctooltipctrl.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/cwnd.h"
#include "platform/win/winuser.h"
