// Ids of the golden script.
#define IDD_SAMPLE 158
#define IDC_NAME 1013
#define IDC_KIND (1000 + 20)
#define IDS_TITLE 0x100
#define IDR_MENU 143
#define IDB_PIC 24694
