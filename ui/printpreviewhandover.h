// The print-preview hand-over of the program's lists: a list is laid out into the
// application's two print documents and the main window is asked for its preview page.
// Invariants:
// 1. Both documents are emptied first, so the preview never shows an earlier list; the
//    landscape document's page is A4 across (2970 x 2100 tenths of a millimetre).
// 2. The margins are the print margins of the settings ("DruckenRand").
// 3. The preview page is asked for with a posted command (32878), so the page or dialog that
//    printed is never replaced while its handler runs; the frame shows the preview once no
//    dialog is open.
#pragma once

class CNewListCtrl2;

// Lays `list` out under `heading` into both documents and posts the preview command to the
// main window; false (and no command) when the list has no rows to print.
bool PrintListToPreview(CNewListCtrl2& list, const char* heading);
