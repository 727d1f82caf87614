// CUniBoxDlg: the program's message box: a markup text with an icon inside it, one to three
// buttons with optional own captions, a default button and an optional auto-close countdown.
// Callers use the functions of ui/htmlmessagebox.h, never the class itself.
//
// Style word (the Windows message-box bits):
// 1. Bits 0-3, the buttons: 1 "OK" (1) + "Abbrechen" (2); 3 "Ja" (6) + "Nein" (7) +
//    "Abbrechen" (2); 4 "Ja" (6) + "Nein" (7); any other value one "OK" (1). A button whose
//    result is 0 is hidden.
// 2. Bits 4-7, the icon index: 0x10 29, 0x20 28, 0x40 2, 0x80 27, anything else 30.
// 3. Bits 8-11, the default: 0x100 button 2, 0x200 button 3, else button 1; a default that
//    is not shown falls back to button 1, so Enter and the countdown never answer 0.
//
// Countdown states: idle (no seconds) -> running (timer set, seconds > 0) -> expired (the
// default button's command is posted) or stopped (a click on the line hides it). The timer is
// always killed before the window goes away.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/newdialog.h"

#include <functional>

class CNewHtmlCtrl;
class CHtmlTextCtrl;

constexpr UINT kUniBoxTemplate = 24590;
constexpr int kUniBoxText = 49158;
constexpr int kUniBoxButton1 = 49159;
constexpr int kUniBoxButton2 = 49160;
constexpr int kUniBoxButton3 = 3;
constexpr int kUniBoxCountdown = 49415;

class CUniBoxDlg : public CNewDialog {
public:
    CUniBoxDlg(const CString& text, UINT style, int seconds);
    ~CUniBoxDlg() override;

    BOOL OnInitDialog() override;
    void SetButtonCaption(int id, const CString& caption);
    void LayoutButtons();
    void FitText();
    void UpdateCountdown();
    void OnStopCountdown();

    // The icon index of a style word, the default button's id, a button's result.
    static int IconForStyle(UINT style);
    int GetButtonResult(int id) const;
    int GetDefaultButton() const { return m_defaultButton; }
    CNewHtmlCtrl* GetTextControl() const { return m_html; }
    CHtmlTextCtrl* GetCountdownControl() const { return m_countdown; }

    // Called with every box right after its initialisation (tests drive the box from there).
    static std::function<void(CUniBoxDlg*)>& InitHook();

    CString m_text;
    UINT m_style;
    int m_result[3] = {};
    CString m_captions[3];
    int m_seconds;
    UINT_PTR m_timerId = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnOK() override;

private:
    void AttachControls();
    void ChooseButtons();
    void SetBoxText();
    void OnTimer();
    void MoveBy(int id, int dy);

    CNewHtmlCtrl* m_html = nullptr;
    CHtmlTextCtrl* m_countdown = nullptr;
    bool m_ownHtml = false, m_ownCountdown = false;
    int m_defaultButton = kUniBoxButton1;
};
