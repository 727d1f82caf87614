// The print-preview hand-over of the program's lists, the one road from "Liste drucken" on
// every page and dialog into the preview: the list is laid out into the application's two
// print documents and the main window is asked for its preview page. Invariants:
// 1. A list with rows: both documents are emptied first, so the preview never shows an earlier
//    list; the landscape document's page is A4 across (2970 x 2100 tenths of a millimetre) and
//    is offered from then on.
// 2. A list without rows prints nothing: the user is told so, the documents keep what they
//    had and no preview is asked for.
// 3. The margins come from the caller (the settings are the program's, not the framework's).
// 4. The preview page is asked for with a posted command (32878), so the page or dialog that
//    printed is never replaced while its handler runs; the frame shows the preview once no
//    dialog is open.
#pragma once

class CNewListCtrl2;

// Print margins in millimetres.
struct PrintMargins {
    int left = 10, top = 10, right = 10, bottom = 10;
};

constexpr unsigned kEmptyListText = 3905; // "Liste leer ..."

// Lays `list` out under `heading` (column `stretchColumn` gives way first, -1 none) and posts
// the preview command; false, after telling the user, when the list has no rows.
bool HandListToPreview(CNewListCtrl2& list, const char* heading, int stretchColumn,
                       const PrintMargins& margins);
