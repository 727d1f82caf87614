// COptionDlg: page 0 of the main window: the heading and twelve tiles, one per program-wide
// setting or maintenance job, each posting its command. Invariants:
// 1. The page holds no settings: every handler builds its dialog or settings object on the
//    stack, runs it and is done; only the settings file, the group files and the process-wide
//    copies keep what changed.
// 2. The tiles stand in the order of kOptionTiles, not of their commands.
// 3. Every tile's command has its handler on this page (the mail account's too).
#pragma once

#include "frame/mainchilddlg.h"
#include "ui/optionctrl.h"

constexpr UINT kCmdBasicSettings = 32777;
constexpr UINT kCmdPdfRules = 32894;
constexpr UINT kCmdPaymentMethods = 32896;
constexpr UINT kCmdGroups = 32796;
constexpr UINT kCmdMailAccount = 33006;
constexpr UINT kCmdEInvoice = 33008;
constexpr UINT kCmdRestore = 32900;
constexpr UINT kCmdPassword = 32902;
constexpr UINT kCmdBackup = 32898;
constexpr UINT kCmdTakeOver = 33017;
constexpr UINT kCmdUpdate = 32904;
constexpr UINT kCmdLanguage = 32963;

struct OptionTile {
    UINT stringId; // "title|description|button"
    int picture;   // cell of the tiles' picture strip
    UINT command;
};
extern const OptionTile kOptionTiles[12];

class COptionDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(COptionDlg)
public:
    COptionDlg();
    BOOL OnInitDialog() override;

    COptionCtrl m_options;

protected:
    afx_msg void OnBasicSettings();
    afx_msg void OnPdfRules();
    afx_msg void OnPaymentMethods();
    afx_msg void OnGroups();
    afx_msg void OnMailAccount();
    afx_msg void OnEInvoice();
    afx_msg void OnPassword();
    afx_msg void OnLanguage();
    afx_msg void OnBackup();
    afx_msg void OnRestore();
    afx_msg void OnTakeOver();
    afx_msg void OnUpdate();
    DECLARE_MESSAGE_MAP()
};
