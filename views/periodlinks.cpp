/*
 * Turns clicks on a page's header links into a new period or filter and builds the text of the
 * group link. The click and chooser functions write to the caller's variable and return whether
 * the page has to refresh. ChooseGroupAtLink is ChooseEntryAtLink applied to the invoice groups.
 */
#include "views/periodlinks.h"

#include "core/translationtable.h"
#include "store/zulaufgruppen.h"
#include "entry/gruppenui.h"
#include "core/markupescape.h"

bool OnPeriodHeaderClick(CHtmlTextCtrl* header, CWnd* page, CDateRange& period) {
    if (!header) return false;
    if (header->m_pressedArrow >= 0) return period.Step(header->m_pressedArrow == 1);
    if (header->m_clickedLink < 0) return false;
    const POINT at = header->GetLinkScreenPos(FALSE);
    return period.ChooseFromMenu(page, at.x, at.y);
}

bool ChooseGroupAtLink(CHtmlTextCtrl* link, CWnd* page, int& filter) {
    return ChooseEntryAtLink(link, page, GetZulaufgruppen(), IDS_ALL_GROUPS, filter);
}

bool ChooseEntryAtLink(CHtmlTextCtrl* link, CWnd* page, const CGruppen& list, UINT titleId, int& filter) {
    // The list is placed by the first link area, so a text without one cannot open it.
    if (!link || link->GetLinkAreas().GetSize() == 0) return false;
    RECT area = link->GetLinkAreas().GetRect(0);
    link->ClientToScreen(&area);
    int gap = 2; // pixels until the dialog's font is measured
    if (auto* dialog = dynamic_cast<CDialog*>(page)) {
        RECT du{0, 0, 0, 2};
        dialog->MapDialogRect(&du);
        gap = du.bottom;
    }
    // The choice goes into a copy, so a cancelled list leaves the caller's filter alone.
    int chosen = filter;
    if (!FillChoiceList(list, page, chosen, int(titleId), area.right, area.bottom + gap)) return false;
    filter = chosen;
    return true;
}

CString GroupFilterName(int filter) {
    if (filter == kAllGroupsFilter) {
        CString text;
        LoadText(text, IDS_ALL_GROUPS);
        return text;
    }
    return GetZulaufgruppen().GetName(filter);
}

CString GroupLinkText(int filter) {
    return "<h1><link>" + EscapeMarkup(GroupFilterName(filter)) + "</link>";
}
