// The links the evaluation pages share in their header lines: the period link with its step
// arrows and the group chooser. Invariants:
// 1. A header click is an arrow click when the control reports a pressed arrow (0 back, 1
//    forward), else a click on the period link, which opens the month, quarter and year menu
//    below the link.
// 2. The group chooser opens at the right edge of its link, two vertical dialog units below
//    it, with "Alle Gruppen" (400) above the groups.
// 3. Group names are the user's texts: they enter markup only escaped.
#pragma once

#include "core/daterange.h"
#include "ui/htmltextctrl.h"

class CGruppen;

constexpr int kAllGroupsFilter = 400;
constexpr UINT IDS_ALL_GROUPS = 178; // "Alle Gruppen"

// Steps `period` or lets the user choose one from the menu; true when it changed.
bool OnPeriodHeaderClick(CHtmlTextCtrl* header, CWnd* page, CDateRange& period);
// Opens the group choice under `link`; true when the user chose (the choice is in `filter`).
bool ChooseGroupAtLink(CHtmlTextCtrl* link, CWnd* page, int& filter);
// The same for any group list, with the translated `titleId` as its "all" entry (400).
bool ChooseEntryAtLink(CHtmlTextCtrl* link, CWnd* page, const CGruppen& list, UINT titleId, int& filter);
// "Alle Gruppen" for 400, else the group's name (plain text).
CString GroupFilterName(int filter);
// "<h1><link>name</link>" for the group chooser.
CString GroupLinkText(int filter);
