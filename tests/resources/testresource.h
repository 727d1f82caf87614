// Ids of the tests' own resources (tests.rc) beside the program's.
#pragma once

#include "resources/resource.h"

// The demonstration icon
#define IDI_DEMO 201

// The demonstration dialog of the window layer, with every standard control class
#define IDD_DEMO 100
#define IDC_DEMO_TEXT 1001
#define IDC_DEMO_EDIT 1002
#define IDC_DEMO_MULTI 1003
#define IDC_DEMO_COMBO 1004
#define IDC_DEMO_DROPLIST 1005
#define IDC_DEMO_LIST 1006
#define IDC_DEMO_CHECK 1007
#define IDC_DEMO_RADIO1 1008
#define IDC_DEMO_RADIO2 1009
#define IDC_DEMO_GROUP 1010
#define IDC_DEMO_LISTVIEW 1011
#define IDC_DEMO_PROGRESS 1012
#define IDC_DEMO_SCROLL 1013
#define IDC_DEMO_CALENDAR 1014
#define IDC_DEMO_PICTURE 1015
#define IDC_DEMO_OWNERDRAW 1016

// The demonstration menu
#define IDR_DEMO_MENU 200
#define ID_DEMO_NEW 32771
#define ID_DEMO_OPEN 32772
#define ID_DEMO_CHECKED 32773
#define ID_DEMO_GRAYED 32774
#define ID_DEMO_ABOUT 32775

// The demonstration strings
#define IDS_DEMO_TITLE 61000
#define IDS_DEMO_LINES 61001
#define IDS_DEMO_UMLAUTS 61002

// Test dialogs of the dialog framework: the base dialog's special controls and the converter
#define IDD_TEST_BASEDLG 110
#define IDD_TEST_CONVERT 111
#define IDC_TEST_NAME 1990
#define IDC_TEST_GROUP 1991
#define IDC_TEST_MEMO 1992
#define IDC_TEST_CHECK 1993
#define IDC_TEST_LABEL 1994
#define IDC_TEST_TALL 1995
#define IDC_TEST_OUTSIDE 1996
#define IDC_TEST_HTEXT 1997
#define IDC_TEST_HEAD 1998
#define IDC_TEST_HTML 1999
#define IDC_TEST_TEXT 1980
#define IDC_TEST_STEXT 1981
#define IDC_TEST_LIST 1982
#define IDC_TEST_BUTTON 1983

// Test dialog of the data exchanges and the converted selectors (ids 1860-1879)
#define IDD_TEST_DDX 1860
#define IDC_TEST_DATE 1861
#define IDC_TEST_UNIT 1862
#define IDC_TEST_PERCENT 1863
#define IDC_TEST_AMOUNT 1864
#define IDC_TEST_DROPDOWN 1865
#define IDC_TEST_CHOICE 1866
#define IDC_TEST_IMG 1867
#define IDC_TEST_IMGBT 1868
#define IDC_TEST_BITMAPCOMBO 1869
#define IDC_TEST_XCOMBO 1871
#define IDC_TEST_DAYS 1133
#define IDC_TEST_ITEMDATA 1013

// Test page of the page base and the page host: an edit, a combo box, a bitmap static and a list
#define IDD_TEST_PAGE 1920
#define IDC_TEST_PAGE_EDIT 1921
#define IDC_TEST_PAGE_COMBO 1922
#define IDC_TEST_PAGE_PICTURE 1923
#define IDC_TEST_PAGE_LIST 1924

// Test menus of the side-bar command groups
#define IDR_TEST_GROUPS 1880
#define IDR_TEST_NINEGROUPS 1881

// Test strings of the bars
#define IDS_TEST_VERSION 1951
#define IDS_TEST_JOURNAL 1952
#define IDS_TEST_PRINT 1953

// Test strings of the option tiles
#define IDS_TEST_OPTION 1882
#define IDS_TEST_OPTION_SHORT 1883

// Test bars of the dialog-bar base: one without placeholders, one with the task group button,
// two frames and the top-band marker
#define IDD_TEST_BAR_PLAIN 2000
#define IDD_TEST_BAR_FRAMED 2001
#define IDC_TEST_BAR_GROUP 2002
#define IDC_TEST_BAR_TEXT 2003

// Test pages of the property sheet
#define IDD_TEST_SHEETPAGE1 2010
#define IDD_TEST_SHEETPAGE2 2011
#define IDC_TEST_SHEETEDIT 2012

// Test dialog of the mnemonics driven through the X server: a label before an edit, a check
// box, a radio pair and a push button, each with its "&" letter
#define IDD_TEST_MNEMONICS 2020
#define IDC_TEST_MN_EDIT 2021
#define IDC_TEST_MN_CHECK 2022
#define IDC_TEST_MN_RADIO1 2023
#define IDC_TEST_MN_RADIO2 2024
#define IDC_TEST_MN_BUTTON 2025
