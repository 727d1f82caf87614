// CzulaufApp: the invoice book's application object. Invariants (the start-up order):
// 1. The library settings record is written before anything of the library runs.
// 2. "/version" anywhere in the command line, in any letter case, prints the version text and
//    ends the start with exit code 0, before any window, setting or file is touched.
// 3. The look (theme tables, command images) is set before any window exists.
// 4. The message-box sink is registered right after the look is set: every error of the start
//    (a folder that cannot be made, a settings file that cannot be written, a store that cannot
//    be opened or only read) is shown in the program's own box, never written to the console.
// 5. A fresh base folder gets its sub-folders "daten", "pdf", "tmp" and "backup" first.
// 6. Settings, list metrics, number format, the list period (the current month) and the
//    company caches are ready before the main window is built.
// 7. A set start password is asked for before the main window and any page exist and before
//    anything goes to the network; a refused prompt ends the start and writes nothing.
// 8. The main window is shown maximised with the page stored in "ChildID" (page 1 when that
//    page cannot be shown); then the library's start checks run.
// 9. When the data folder lies on a mount that keeps byte-range locks on this computer (a share
//    whose locks never reach the server), the start says so once, with its other notices about
//    the data files, and writes it into the record store's log, then goes on: a single computer
//    on such a mount is safe.
// 10. The take-over hint is offered last, once the main window stands, when the store holds no
//    record (its first open gave a fresh file its header block alone), "Uebernahme2" is 0 and
//    the previous version's program is found; its check box is stored whatever the answer.
// 11. What the start did with a restore or take-over that a kill or a power cut cut short
//    (finished, dropped, not finished, or its list refused) is written into the record store's
//    log before anything reads the data, and said once in a message box right after the main
//    window is shown (restorenotice.h).
#pragma once

#include "app/restorenotice.h"
#include "app/uniapp.h"
#include "documents/pdfregeleditorui.h"
#include "entry/invoicedialogsui.h"
#include "ui/desktopclipboard.h"
#include "ui/desktopshellui.h"
#include "ui/perioddialogui.h"
#include "ui/unimessageboxsink.h"

class CzulaufApp : public CUniApp {
    DECLARE_DYNAMIC(CzulaufApp)
public:
    CzulaufApp();
    ~CzulaufApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Whether a command line asks for the version text.
    static bool HasVersionSwitch(const char* commandLine);
    // The take-over hint dialog (true: start the take-over); empty until that dialog exists.
    static bool (*s_takeOverHint)(CWnd* parent, bool& dontShowAgain);
    // The program's look: theme colours, switches and command pictures (tests that picture the
    // program's pages take it from here).
    static void SetTheme();

private:
    void WriteLibrarySettings();
    void PrepareFolders();
    void PrepareData();
    void WarnOfLocalLocks();
    void RegisterServices();
    BOOL BuildMainWindow();
    void OfferTakeOver();

    CUniMessageBoxSink m_boxSink;
    CDesktopShellUi m_shellUi;
    DesktopClipboard m_clipboard;
    CPeriodDialogUi m_periodUi;
    CInvoiceDialogsUi m_invoiceDialogs;
    CPdfRegelEditorUi m_ruleEditor;
    bool m_servicesRegistered = false;
    std::vector<RestoreNotice> m_interrupted; // shown once the main window is there (11)
};
