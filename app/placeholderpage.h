// CPlaceholderPage: the page shown for a page id whose own page is not part of the program
// yet; it names in German the page that will stand there. Its command bar carries the items
// every page of the program has: "Zurück" on the left and "Info" on the right, both as icons.
#pragma once

#include "frame/mainchilddlg.h"

class CPlaceholderPage : public CMainChildDlg {
    DECLARE_DYNAMIC(CPlaceholderPage)
public:
    explicit CPlaceholderPage(UINT pageId);
    BOOL OnInitDialog() override;
    UINT m_nPageId;
};
