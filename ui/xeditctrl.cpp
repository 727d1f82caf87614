/*
 * Gives an edit control a flat frame by enlarging its non-client area and painting that area
 * itself. WM_NCCALCSIZE takes the margins off the client area, and WM_NCPAINT fills them and draws
 * the outline; UpdateFont needs an attached window and forces a new size calculation. Text colours
 * take another path: the parent reflects its colour request to OnChildNotify, which answers with a
 * brush that this object owns. Focus and enabled changes repaint the frame, because its colours
 * are worked out anew at each paint.
 */
#include "ui/xeditctrl.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "platform/mfc/windowdcs.h"
#include "platform/win/editcompletion.h"
#include "ui/newdialog.h"

#include <string>
#include <vector>

namespace {

constexpr COLORREF kTextColor = 0x0A0A0A;
constexpr COLORREF kDisabledTextColor = 0xA0A0A0;

} // namespace

XEditCtrl::XEditCtrl() : m_fontSize(ScalePixels(100, 90)) {
    m_margins = RECT{3, 1, 5, 1};
    // Converts the margins in place from dialog units to pixels; from here on m_margins holds
    // pixels.
    DialogUnitsToPixels(m_margins);
}

XEditCtrl::~XEditCtrl() {
    // Either brush is still null when no colour request ever came, which delete accepts.
    delete m_backBrush;
    delete m_disabledBackBrush;
}

bool XEditCtrl::UpdateFont() {
    m_font.DeleteObject();
    m_font.CreateLangPointFont(m_fontSize, GetUiFontName());
    SendMessage(WM_SETFONT, WPARAM(HFONT(m_font)), TRUE);
    // The frame change makes the edit ask for its non-client area again, so the margins apply.
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // A multi-line edit lays out its text in a formatting rectangle of its own. It is set without
    // a redraw and leaves room for a vertical scroll bar on the right.
    if (GetStyle() & ES_MULTILINE) {
        CRect window;
        GetWindowRect(&window);
        CRect format(0, 0, window.Width(), window.Height());
        format.left += m_margins.left;
        format.top += m_margins.top;
        format.right -= m_margins.right + GetSystemMetrics(SM_CXVSCROLL);
        format.bottom -= m_margins.bottom;
        SetRectNP(&format);
    }
    return true;
}

void XEditCtrl::SetAutoComplete(AutoComplete* list) {
    // The edit owns the list from here on, with or without a window, and the former list is
    // deleted.
    m_autoComplete.reset(list);
    if (!m_hWnd) return;
    std::vector<std::string> words;
    if (list)
        for (const CString& s : list->Strings()) words.emplace_back(static_cast<const char*>(s));
    // A null list leaves the words empty, so the completer gets the same empty set as in
    // WM_DESTROY.
    platform::win::SetEditCompletions(m_hWnd, words);
}

COLORREF XEditCtrl::CurrentFrameColor() const {
    HWND focus = ::GetFocus();
    const int id = GetDlgCtrlID();
    if (!focus || ::GetDlgCtrlID(focus) != id) return m_frameColor;
    // A parent without a permanent window object gives null here, and the cast of null is null
    // too; the edit then gets the plain focus colour.
    if (auto* dialog = dynamic_cast<CNewDialog*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
        if (dialog->m_nErrorCtrlId == id) return m_markedFrameColor;
    return m_focusFrameColor;
}

void XEditCtrl::PaintFrame() {
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // A window DC has its origin at the window's corner, so both rectangles are moved there. The
    // client goes first, because the next call sets window.left and window.top to 0. A window at
    // (100, 50) with its client at (103, 51) puts the client at (3, 1).
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    CWindowDC dc(this);
    // RoundRect fills its inside as well; without this exclusion it would paint over the text.
    dc.ExcludeClipRect(&client);
    CPen pen(PS_SOLID, 1, CurrentFrameColor());
    CBrush brush(IsWindowEnabled() ? m_backColor : m_disabledBackColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.RoundRect(window.left, window.top, window.right, window.bottom, 4, 4);
    // The old pen and brush go back before the local ones are destroyed.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

HBRUSH XEditCtrl::CtlColor(CDC* dc) {
    if (m_firstColor) {
        // Cleared before the calls below, because moving the caret or scrolling may bring another
        // colour request into this function.
        m_firstColor = 0;
        SetSel(0, 0);
        SendMessage(EM_SCROLLCARET, 0, 0);
    }
    // The system paints with the returned brush after this call, so the brushes are members. They
    // are made once from the colours of that moment; to match the text background, both background
    // colours have to be set before the first request.
    if (!m_backBrush) m_backBrush = new CBrush(m_backColor);
    if (!m_disabledBackBrush) m_disabledBackBrush = new CBrush(m_disabledBackColor);
    const bool enabled = IsWindowEnabled();
    dc->SetTextColor(enabled ? kTextColor : kDisabledTextColor);
    dc->SetBkColor(enabled ? m_backColor : m_disabledBackColor);
    return HBRUSH(enabled ? *m_backBrush : *m_disabledBackBrush);
}

BOOL XEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A disabled or read-only edit asks with WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        if (pResult) *pResult = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL XEditCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
        auto it = m_keyMap.find(UINT(msg->wParam));
        // The high bit of GetKeyState means that the key is down.
        const bool modified = (::GetKeyState(VK_CONTROL) & 0x8000) || (::GetKeyState(VK_SHIFT) & 0x8000);
        if (it != m_keyMap.end() && !modified) {
            if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, it->second, 0);
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(msg);
}

LRESULT XEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: {
        LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (!lParam) return result;
        // With wParam set, lParam points to a structure whose first rectangle is the one to
        // adjust; otherwise it points to the rectangle itself. The default handling has run
        // already, so the margins come off what it left.
        RECT* r =
            wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        r->left += m_margins.left;
        r->top += m_margins.top;
        r->right -= m_margins.right;
        r->bottom -= m_margins.bottom;
        return result;
    }
    case WM_NCPAINT:
        PaintFrame();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: {
        // The frame shows focus and the enabled state, so it is painted again with them.
        LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return result;
    }
    case WM_DESTROY:
        if (m_autoComplete) {
            // The window handle is still valid during WM_DESTROY, so the completions are withdrawn
            // here, before the list is deleted.
            platform::win::SetEditCompletions(m_hWnd, {});
            m_autoComplete.reset();
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void XEditCtrl::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
