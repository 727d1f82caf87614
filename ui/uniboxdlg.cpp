/*
 * Runs a message box with up to three buttons, an icon beside marked-up text and an optional
 * countdown that answers by itself. Initialisation fixes the button results from the style bits,
 * then sizes and places the controls, then starts the timer. m_result drives the rest: an entry of
 * 0 means that button is unused, and a click ends the dialog with its entry. When the countdown
 * expires it posts a click of the default button, so it takes the same path as the user's answer.
 * A nonzero m_timerId means the countdown is running.
 */
#include "ui/uniboxdlg.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "ui/htmltextctrl.h"
#include "ui/newhtmlctrl.h"
#include "ui/theme.h"
#include "platform/mfc/windowdcs.h"

#include <algorithm>

namespace {

constexpr UINT kYes = 29027, kNo = 29028;
constexpr UINT kAutoCloseText = 29240, kOneSecond = 29241, kSeconds = 29242;
constexpr UINT kBoxIcons = 24676, kBoxIconsTinted = 24671;
constexpr int kCountdownTimer = 0;
constexpr int kButtonIds[3] = {kUniBoxButton1, kUniBoxButton2, kUniBoxButton3};
constexpr int kIconSize = 32;
constexpr int kButtonGap = 10;

int Scaled(int value) {
    // Only the width of the scaled size is used, for vertical lengths too.
    return ScaleSizeForDpi(value, value).cx;
}

RECT ChildRect(CWnd* parent, int id) {
    // In the parent's client coordinates, as MoveWindow expects them; a missing child gives an
    // empty rectangle.
    RECT r{};
    if (CWnd* child = parent->GetDlgItem(id)) {
        child->GetWindowRect(&r);
        parent->ScreenToClient(&r);
    }
    return r;
}

} // namespace

std::function<void(CUniBoxDlg*)>& CUniBoxDlg::InitHook() {
    // One hook for the whole process, created on first use. It stays in force for later boxes
    // until it is assigned again.
    static std::function<void(CUniBoxDlg*)> hook;
    return hook;
}

CUniBoxDlg::CUniBoxDlg(const CString& text, UINT style, int seconds)
    : CNewDialog(kUniBoxTemplate, nullptr), m_text(text), m_style(style), m_seconds(seconds) {}

CUniBoxDlg::~CUniBoxDlg() = default;

int CUniBoxDlg::IconForStyle(UINT style) {
    // These bits follow the icon part of the MessageBox styles. The warning style 0x30 has no case
    // of its own and shares image 30 with boxes that name no icon.
    switch (style & 0xF0) {
    case 0x10:
        return 29;
    case 0x20:
        return 28;
    case 0x40:
        return 2;
    case 0x80:
        return 27;
    default:
        return 30;
    }
}

int CUniBoxDlg::GetButtonResult(int id) const {
    for (int i = 0; i < 3; ++i)
        if (kButtonIds[i] == id) return m_result[i];
    return 0;
}

void CUniBoxDlg::AttachControls() {
    // Controls the converter has made already are taken as they are.
    HWND text = ::GetDlgItem(m_hWnd, kUniBoxText);
    // FromHandlePermanent finds only windows that already have a C++ object and returns null
    // otherwise; the cast then stays null and the control is made below.
    m_html = dynamic_cast<CNewHtmlCtrl*>(CWnd::FromHandlePermanent(text));
    if (!m_html && text) {
        m_html = new CNewHtmlCtrl;
        // The dialog keeps a plain pointer and its destructor deletes nothing, so a control made
        // here is given its own self-delete flag.
        m_html->m_selfDelete = 1;
        m_html->SubclassDlgItem(kUniBoxText, this);
    }
    HWND line = ::GetDlgItem(m_hWnd, kUniBoxCountdown);
    m_countdown = dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(line));
    if (!m_countdown && line) {
        m_countdown = new CHtmlTextCtrl;
        m_countdown->m_autoDelete = 1;
        m_countdown->SubclassDlgItem(kUniBoxCountdown, this);
    }
}

void CUniBoxDlg::ChooseButtons() {
    CString yes, no;
    // The low bits follow the MessageBox button sets: 1 is OK and Cancel, 3 is Yes, No and Cancel,
    // 4 is Yes and No. Any other set, such as 2 or 5, gets a single OK button.
    switch (m_style & 0xF) {
    case 1:
        m_result[0] = IDOK;
        m_result[1] = IDCANCEL;
        break;
    case 3:
    case 4:
        m_result[0] = IDYES;
        m_result[1] = IDNO;
        if ((m_style & 0xF) == 3) m_result[2] = IDCANCEL;
        if (LoadText(yes, kYes)) SetDlgItemText(kUniBoxButton1, yes);
        if (LoadText(no, kNo)) SetDlgItemText(kUniBoxButton2, no);
        break;
    default:
        m_result[0] = IDOK;
        break;
    }
}

BOOL CUniBoxDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    AttachControls();
    ChooseButtons();
    // Runs after the buttons are chosen, so a caller's caption replaces the Yes and No texts, and
    // before the layout, which needs the final widths.
    for (int i = 0; i < 3; ++i) SetButtonCaption(kButtonIds[i], m_captions[i]);
    for (int i = 1; i < 3; ++i)
        if (CWnd* button = GetDlgItem(kButtonIds[i])) button->ShowWindow(m_result[i] ? SW_SHOW : SW_HIDE);
    LayoutButtons();
    // The default-button bits count from the second button. A default that is not in use falls
    // back to the first: style 0x204 asks for the third button of a Yes and No box and gets Yes.
    int wanted = (m_style & 0xF00) == 0x100 ? 1 : (m_style & 0xF00) == 0x200 ? 2 : 0;
    m_defaultButton = kButtonIds[m_result[wanted] ? wanted : 0];
    SetBoxText();
    // Needs the text and its images in place, because it asks the control for its text height.
    FitText();
    if (m_seconds > 0) {
        UpdateCountdown();
        if (m_countdown) m_countdown->ShowWindow(SW_SHOW);
        m_timerId = SetTimer(kCountdownTimer, 1000);
    }
    SendMessage(DM_SETDEFID, WPARAM(m_defaultButton), 0);
    // TRUE says that the first argument is a window handle and not a direction to move in.
    SendMessage(WM_NEXTDLGCTL, WPARAM(::GetDlgItem(m_hWnd, m_defaultButton)), TRUE);
    // Runs last, on the finished box, so the hook can still override text, sizes or focus.
    if (InitHook()) InitHook()(this);
    // The focus is on the default button already; TRUE would move it to the first tab stop.
    return FALSE;
}

void CUniBoxDlg::SetBoxText() {
    CString text;
    // The caller's text goes in as an argument, not as part of the format, so percent signs in it
    // stay as they are.
    text.Format("<img%d><tab45>%s", IconForStyle(m_style), m_text.GetString());
    // Repeats the indent after each break, so later lines start beside the icon like the first
    // one. The closing break is added afterwards and gets no indent.
    text.Replace("<br>", "<br><tab45>");
    text += "<br>";
    if (!m_html) return;
    m_html->m_imageSize = Scaled(kIconSize);
    const ThemeLook look = GetThemeLook();
    const bool variant = look == ThemeLook::MetroVariant;
    // A classic look or a white background takes the plain icons, any other background the tinted
    // ones. The variant look uses its own strip where the theme names one; a theme value of 0
    // keeps the built-in strip.
    if (look == ThemeLook::Classic || m_crFrameBack == 0xFFFFFF) {
        int themed = GetThemeValue(ThemeValue::CommandsLight1);
        m_html->SetImageList(variant && themed ? UINT(themed) : kBoxIcons);
    } else {
        int themed = GetThemeValue(ThemeValue::CommandsDark1);
        m_html->AddImage(variant && themed ? UINT(themed) : kBoxIconsTinted);
    }
    m_html->SetWindowText(text);
}

void CUniBoxDlg::SetButtonCaption(int id, const CString& caption) {
    if (caption.IsEmpty()) return;
    CWnd* button = GetDlgItem(id);
    if (!button) return;
    button->SetWindowText(caption);
    CClientDC dc(this);
    CFont* old = nullptr;
    if (HFONT font = GetFontHandle()) old = dc.SelectObject(CFont::FromHandle(font));
    // The padding grows with the dialog font: 12 pixels at a character width of 4, 18 at a width
    // of 6, and 12 while no width is known.
    int needed = dc.GetTextExtent(caption).cx + (m_nCharWidth ? MulDiv(12, m_nCharWidth, 4) : 12);
    if (old) dc.SelectObject(old);
    RECT r = ChildRect(this, id);
    // Buttons are widened but never narrowed. The overlap this may cause is resolved by
    // LayoutButtons.
    if (r.right - r.left < needed) button->MoveWindow(r.left, r.top, needed, r.bottom - r.top, TRUE);
}

void CUniBoxDlg::LayoutButtons() {
    RECT client{};
    GetClientRect(&client);
    RECT rects[3];
    int count = 0, total = 0;
    for (int i = 0; i < 3; ++i) {
        rects[i] = ChildRect(this, kButtonIds[i]);
        if (m_result[i] == 0) continue;
        ++count;
        total += rects[i].right - rects[i].left;
    }
    if (count == 0) return;
    int width = client.right - client.left;
    // A single button sits 10 from the right edge. For two buttons of 80 in a client 400 wide, 400
    // - 160 - 20 puts them at 220 and 310, so the last one also ends 10 from the edge. Buttons too
    // wide for the client start at its left edge.
    int x = count == 1 ? client.right - kButtonGap - total
                       : client.left + std::max(0, width - total - kButtonGap * count);
    for (int i = 0; i < 3; ++i) {
        if (m_result[i] == 0) continue;
        int w = rects[i].right - rects[i].left;
        if (CWnd* button = GetDlgItem(kButtonIds[i]))
            button->MoveWindow(x, rects[i].top, w, rects[i].bottom - rects[i].top);
        x += w + kButtonGap;
    }
}

void CUniBoxDlg::MoveBy(int id, int dy) {
    CWnd* child = GetDlgItem(id);
    if (!child) return;
    RECT r = ChildRect(this, id);
    child->MoveWindow(r.left, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

void CUniBoxDlg::FitText() {
    if (!m_html) return;
    CClientDC dc(this);
    CFont ui;
    ui.CreatePointFont(90, "Segoe UI", &dc);
    CFont* old = dc.SelectObject(&ui);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Half a text line of air is added below the text, and short texts still get a scaled height
    // of 40.
    int needed = std::max(m_html->GetTextHeight() + int(tm.tmHeight) / 2, Scaled(40));
    RECT text = ChildRect(this, kUniBoxText);
    int height = text.bottom - text.top;
    RECT window{};
    GetWindowRect(&window);
    if (height < needed) {
        // Growth is capped so a long text cannot push the buttons off the screen: at scale 1 a
        // control 60 high that needs 400 grows by 250, not 340. The control, layout rectangle,
        // buttons and window all take the same step, which keeps their spacing.
        int d = std::min(needed - height, Scaled(250));
        m_html->MoveWindow(text.left, text.top, text.right - text.left, height + d, TRUE);
        if (!::IsRectEmpty(&m_rcLayout)) m_rcLayout.bottom += d;
        for (int id : kButtonIds) MoveBy(id, d);
        window.bottom += d;
    }
    if (m_seconds > 0 && m_countdown) {
        RECT line = ChildRect(this, kUniBoxCountdown);
        // Read after the buttons have moved, so the countdown line lands below their new position.
        RECT button = ChildRect(this, kUniBoxButton1);
        int lineHeight = line.bottom - line.top;
        window.bottom += lineHeight;
        m_countdown->MoveWindow(line.left + 45, button.bottom + 1, line.right - line.left - 45, lineHeight,
                                TRUE);
    }
    SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Laid out once now, so the text's scroll bar is already hidden when the box first shows.
    RECT area{};
    m_html->GetClientRect(&area);
    CString markup;
    m_html->GetWindowText(markup);
    markup.Replace('\n', ' ');
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    m_html->Render(&memory, markup, area);
}

void CUniBoxDlg::UpdateCountdown() {
    CString seconds;
    // One second has a text of its own, so the singular can be worded properly.
    if (m_seconds == 1)
        LoadText(seconds, kOneSecond);
    else
        FormatText(seconds, kSeconds, m_seconds);
    CString line;
    if (LoadText(line, kAutoCloseText))
        TranslateAndReplace(line, "[SEKUNDEN]", seconds);
    else
        line.Empty();
    if (m_countdown) m_countdown->SetWindowText(MakeLinkMarkup(line));
}

void CUniBoxDlg::OnTimer() {
    // KillTimer does not remove a WM_TIMER that is already queued; this test ignores such a late
    // tick.
    if (!m_timerId) return;
    // Starting from 3, the ticks show 2, then 1, and the third one answers the box.
    if (--m_seconds > 0) {
        UpdateCountdown();
        if (m_countdown) m_countdown->Invalidate();
        return;
    }
    KillTimer(kCountdownTimer);
    m_timerId = 0;
    // Asked for at expiry, so a default button changed in the meantime is respected. The id is the
    // low word of the answer; the high word is a flag.
    DWORD def = DWORD(SendMessage(DM_GETDEFID, 0, 0));
    // The high word stays 0, which equals BN_CLICKED, so OnCommand takes this for a real click.
    PostMessage(WM_COMMAND, WPARAM(LOWORD(def)), 0);
}

void CUniBoxDlg::OnStopCountdown() {
    // With no countdown running this does nothing, so repeated clicks on the line are harmless.
    // Stopping hides the line but leaves the window at its size.
    if (!m_timerId) return;
    KillTimer(kCountdownTimer);
    m_timerId = 0;
    if (m_countdown) m_countdown->ShowWindow(SW_HIDE);
}

BOOL CUniBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    if (id == kUniBoxCountdown) {
        OnStopCountdown();
        return TRUE;
    }
    for (int i = 0; i < 3; ++i)
        if (id == kButtonIds[i] && HIWORD(wParam) == BN_CLICKED) {
            EndDialog(m_result[i]);
            return TRUE;
        }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CUniBoxDlg::OnOK() {
    // Enter without a default button among ours: the first button answers.
    EndDialog(m_result[0]);
}

void CUniBoxDlg::OnCancel() {
    // Cancelling returns IDCANCEL even from a box without a Cancel button, so callers of Yes and
    // No boxes must expect it.
    EndDialog(IDCANCEL);
}

LRESULT CUniBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kCountdownTimer) {
        OnTimer();
        return 0;
    }
    // Covers a box closed while still counting; clearing the id also makes OnTimer ignore a late
    // tick.
    if (message == WM_DESTROY && m_timerId) {
        KillTimer(kCountdownTimer);
        m_timerId = 0;
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}
