// WiaWrap::CProgressDlg: dialog 154 ("Scannen..."), the progress of a page transfer that runs
// on a worker thread. Invariants:
// 1. The dialog starts the transfer when it is shown and ends only when the transfer has
//    ended (with result 8); the worker is joined before the dialog goes, so nothing the
//    worker touches dies under it.
// 2. The worker never touches a window: it raises the cancel count's reader side only through
//    atomics, and reports progress and its end by messages posted to the dialog.
// 3. Cancel (the button, Escape, the close box) raises the cancel count and changes the
//    button to "Warten..."; the dialog stays until the worker noticed it.
#pragma once

#include "ui/newdialog.h"

#include <atomic>
#include <functional>
#include <thread>

namespace WiaWrap {

constexpr UINT kProgressTemplate = 154;
constexpr int kProgressText = 1035;
constexpr int kProgressBar = 1036;

class CProgressDlg : public CNewDialog {
public:
    // `transfer` runs on the worker and returns the transfer's result.
    CProgressDlg(CWnd* parent, std::function<long()> transfer);
    ~CProgressDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Called by the worker: posts the progress to the dialog.
    void PostProgress(long status, long percent);
    long CancelCount() const { return m_cancel.load(); }
    long Result() const { return m_result.load(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Join();

    std::function<long()> m_transfer;
    std::atomic<long> m_cancel{0};
    std::atomic<long> m_result{0};
    std::atomic<HWND> m_window{nullptr};
    std::thread m_worker;
};

} // namespace WiaWrap
