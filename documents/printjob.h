// CPrintJob: a print dialog that keeps the chosen printer's DC for drawing straight onto paper
// (the statistics print) and counts its pages. Invariants:
// 1. A job is used once: Start (dialog, document started) -> NewPage per page -> End.
// 2. Every job starts in landscape unless the user changes it in the dialog.
// 3. The page counter is -1 before the first page; NewPage ends the open page and starts the
//    next, keeping the selected font across the sheet change, and measures the character grid
//    ("Abq" in the current font).
// 4. A failing spooler call aborts the job and releases the DC; nothing half printed is left
//    queued. End releases the DC in every case.
#pragma once

#include "platform/mfc/cdc.h"
#include "platform/mfc/cprintdialog.h"

class CPrintJob : public CPrintDialog {
public:
    CPrintJob();
    ~CPrintJob() override;

    // Shows the dialog and starts the document `name` on the chosen printer.
    bool Start(LPCTSTR name);
    bool NewPage();
    bool End();

    CDC m_dc;
    RECT m_rect{0, 0, 0, 0}; // (0, 0, HORZRES, VERTRES) of the printer
    int m_page = -1;
    CString m_docName;
    int m_charWidth = 0;
    int m_lineHeight = 0;
    int m_columns = 0;
    int m_rows = 0;

private:
    bool Fail();
};

// The device rectangle inside margins in whole millimetres from the sheet's physical edges
// (millimetres become device units as resolution x mm / 25); margins inside the unprintable
// border give the whole printable area.
RECT& GetPrintableRect(RECT& out, CDC* dc, int left, int top, int right, int bottom);
