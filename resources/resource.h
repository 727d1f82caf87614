// Ids shared by the program's code and its resource script (zulauf3.rc).
#pragma once

// Pictures
#define IDB_CHECKS 24694     // check boxes: 0-2 list, 3-5 disabled, 6-8 enabled (empty, checked, third)
#define IDB_DROPARROWS 24675 // two 16 x 8 drop arrows, white on black
#define IDB_SPINARROWS 24691 // two 32-pixel arrows (left, right), white on black
#define IDB_SYMBOLS16 24605  // 16-pixel symbols on the key colour
#define IDB_BARARROWS 24579
#define IDB_HELPICONS 24660
#define IDB_BOXICONS_TINTED 24671
#define IDB_BOXICONS 24676
// The command-image strips in three parts each (the program lays them side by side): line
// icons on the key colour for light backgrounds, white on black for the recoloured dark strip.
// The first light part also holds the message box's icons.
#define IDB_COMMANDS_DARK1 24713
#define IDB_COMMANDS_LIGHT1 24714
#define IDB_COMMANDS_DARK2 24715
#define IDB_COMMANDS_LIGHT2 24716
#define IDB_COMMANDS_DARK3 24721
#define IDB_COMMANDS_LIGHT3 24722
#define IDB_MARKUPPICTURES 24695 // three 32-pixel pictures of the markup text, white on black
// The 64 symbols of the invoice groups and payment methods, the same motifs at 32 and 16 pixels;
// the small-icon strip of the lists and bitmap combo boxes is the 16-pixel one.
#define IDB_GRUPPENSYMBOLE 264
#define IDB_GRUPPENSYMBOLE16 146
#define IDB_SMALLICONS 24634
// The ids the theme gives the markup text's step arrows and the option tiles' picture strip;
// the script has no pictures under them yet.
#define IDB_MARKUPARROWS 24717
#define IDB_OPTIONTILES 24700

// The hand pointer for controls when the system has none
#define IDC_HANDPOINTER 24597

// The message box
#define IDD_UNIBOX 24590
#define IDC_UNIBOX_TEXT 49158
#define IDC_UNIBOX_BUTTON1 49159
#define IDC_UNIBOX_BUTTON2 49160
#define IDC_UNIBOX_BUTTON3 3
#define IDC_UNIBOX_COUNTDOWN 49415

// The base dialog's layout frame, help line and bottom band
#define IDC_LAYOUTFRAME 20480
#define IDC_HELPLINE 49321
#define IDC_BOTTOMBAND 49238

// The context menu of selectable markup text
#define IDR_COPYTEXT_MENU 24640
#define ID_COPY_TEXT 53286

// The page that stands for a page still to be built
// The commands that show a page (the side bar's task groups, the metro bar, posted commands)
#define ID_PAGE_OPTIONS 32773
#define ID_PAGE_OPEN 32781
#define ID_PAGE_DUE 32923
#define ID_PAGE_INVOICES 32817
#define ID_PAGE_COMPANIES 32811
#define ID_PAGE_INVOICEDETAILS 32826
#define ID_PAGE_COMPANYACCOUNT 32824
#define ID_PAGE_PRINTPREVIEW 32878
#define ID_PAGE_STATISTICS 32791
#define ID_PAGE_REPORT 32930
#define ID_PAGE_MAILINTAKE 32934
#define ID_PAGE_JOURNAL 32790
#define ID_PAGE_PAYMENTS 32820
#define ID_PAGE_MANUAL 32996
// Starts the data take-over from the options page
#define ID_TAKEOVER_START 33017

// The basic start password prompt

// The language and date-format dialog
#define IDD_SPRACHE_WAEHLEN 24582
#define IDB_SPRACHE 24581
#define IDB_DATUMSFORMAT 24583
#define IDB_FLAGGEN 24584
#define IDC_SPRACHE_TEXT 20481
#define IDC_DATUMSFORMAT_TEXT 20482
#define IDC_SPRACHE 20483
#define IDC_DATUMSFORMAT 20484
#define IDS_SPRACHE_DEUTSCH 29852
#define IDS_DATUMSFORMAT_ERSTES 29500

// The period dialog, its calendar and the month menu
#define IDD_UNIZEITRAUM 24617
#define IDD_UNIKALENDER 24621
#define IDB_CALENDAR_FROM 24618
#define IDB_CALENDAR_TO 24619
#define IDB_MONTHMENU 24620
#define IDC_ZEITRAUM_HEADING 49170
#define IDC_ZEITRAUM_FROM 49208
#define IDC_ZEITRAUM_TO 49209
#define IDC_ZEITRAUM_MONTHLINK 49211
#define IDC_ZEITRAUM_UNTILTODAY 49212
#define IDC_ZEITRAUM_FROMCALENDAR 49214
#define IDC_ZEITRAUM_TOCALENDAR 49215
#define IDC_ZEITRAUM_MONTHPICTURE 49217
#define IDC_KALENDER_CALENDAR 49219
#define ID_ZEITRAUM_FIRSTMONTH 53267 // eleven months before the current one
#define ID_ZEITRAUM_LASTMONTH 53278  // the current month
// The about box
#define IDD_UNIINFO 24612
#define IDC_INFO_PICTURE 49194
#define IDC_INFO_TEXT 49170
#define IDC_INFO_HINT 49165
#define IDC_INFO_LINK 49197
#define IDB_ABOUT 131
#define IDB_ABOUT_LIBRARY 24589
#define IDB_MAKERLOGO 24613

// The start password dialogs
#define IDD_KENNWORT 213
#define IDD_KENNWORTABFRAGE 215
#define IDB_KENNWORT 214
#define IDC_KENNWORT1 1131
#define IDC_KENNWORT2 1132
#define IDC_KENNWORT_HEAD 1950

// The metro bar: the items row and the hidden window-buttons row
#define IDD_METROBAR 24670
#define IDC_METRO_ITEMS 49353
#define IDC_METRO_WINDOWBUTTONS 49354
#define IDD_CLOUDBAR 24716
#define IDC_CLOUDBAR_TEXT (-16297)

// The virtual list's symbol strip (image 0 normal, 1 greyed)
#define IDB_LISTSYMBOLS 24710
// The pick list of the drop-down selector
#define IDD_UNISELECT 24718
#define IDC_UNISELECT_LIST 49223
#define IDC_UNISELECT_ADD 49224
#define IDC_UNISELECT_UPDATE 49225

// The side bar: heading, search field and button, task groups, the manual's contents list,
// and the logo painted at its bottom
#define IDD_SIDEBAR 132
#define IDC_SIDEBAR_CONTENTS 1005
#define IDC_SIDEBAR_GROUPS 1034
#define IDC_SIDEBAR_SEARCH 1096
#define IDC_SIDEBAR_HEADING 1188
#define IDC_SIDEBAR_GO 32925
#define IDB_SIDEBARLOGO 24615
#define IDS_SIDEBAR_HEADING 317
#define IDS_SIDEBAR_GO 318
// The options page: heading and tile area, the tiles' picture strip (fifteen 32 x 32 cells)
#define IDD_OPTIONS_PAGE 133
#define IDC_OPTIONS_HEADING 1002
#define IDC_OPTIONS_TILES 1003
#define IDB_OPTIONS_PICTURES 138
// The basic-settings sheet and its four pages
#define IDD_OPTION_WAEHRUNG 200
#define IDD_OPTION_DRUCKEN 198
#define IDD_OPTION_OPTIONEN 199
#define IDD_OPTION_FUNDIX 249
#define IDC_OPTION_HEAD1 1300
#define IDC_OPTION_HEAD2 1301
#define IDC_OPTION_HEAD3 1302
#define IDS_OPTION_VAT_ZERO 1961
#define IDS_OPTION_MARGINS 1962
// The library's own options page (made only by the library frame's page switch)
#define IDD_UNIOPTION 24604
#define IDC_UNIOPTION_HEAD 49170
#define IDC_UNIOPTION_TILES 49182
#define IDR_UNIOPTION_MENU 24580
// Payments: the pictures of the payment editor (a payment, a reversal) and the message that a
// payment has no date.
#define IDB_ZAHLUNG 246
#define IDB_STORNO 245
#define IDS_ZAHLUNG_DATUM_FEHLT 2950
// Group lists: the message that an entry needs a name.
#define IDS_GRUPPE_NAME_FEHLT 2951
