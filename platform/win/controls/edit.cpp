// The "Edit" class: a single-line edit over QLineEdit, a multi-line one (ES_MULTILINE) over
// QPlainTextEdit, placed in the window's client widget.
//
// 1. Keys typed into the Qt widget never reach it directly: the widget's filter hands them to
//    the window's client widget, whose bridge turns them into WM_KEYDOWN and WM_CHAR through
//    the pre-translate hook and the window procedure chain. So a subclassing procedure sees
//    every key first, and one that swallows WM_CHAR stops the character. The edit's own
//    procedure then inserts the character (WM_CHAR) or passes the navigation and delete keys
//    on to the Qt widget (WM_KEYDOWN).
// 2. Every text that enters the widget is 1252 text: typed characters come as 1252 bytes,
//    pasting reads CF_TEXT, WM_SETTEXT and EM_REPLACESEL take 1252 bytes; drops, the input
//    method and Qt's own context menu are switched off. Texts read back are converted to 1252.
// 3. Positions and lengths count 1252 characters of the program's text, in which a multi-line
//    edit's line breaks are CR LF (two characters); in the Qt widget they are one.
// 4. EN_UPDATE and then EN_CHANGE go to the parent after every change the user or EM_REPLACESEL,
//    WM_CUT, WM_PASTE, WM_CLEAR or EM_UNDO made, and after WM_SETTEXT on a single-line edit that
//    is not a combo box's field; never for a multi-line WM_SETTEXT. The text limit (30000 by
//    default) stops typing, pasting and EM_REPLACESEL with EN_MAXTEXT, but not WM_SETTEXT; a
//    single-line edit without ES_AUTOHSCROLL takes no more text than fits its width.
// 5. Before the widget paints, the parent is asked for colours: WM_CTLCOLOREDIT, or
//    WM_CTLCOLORSTATIC for a read-only or disabled edit; text colour and brush go into the
//    widget's palette (disabled text stays grey).
// 6. A multi-line edit's WS_VSCROLL/WS_HSCROLL bars are the Qt widget's own: the edit gives the
//    non-client scroll-bar area back to its client area.
// 7. A single-line edit may carry a completer (SetEditCompletions): after each typed character
//    or backspace it is asked for the words beginning with the text before the caret and shows
//    them; a chosen word replaces the text and is reported as a change.
#include "platform/win/controls/common.h"
#include "platform/win/controls/controls.h"
#include "platform/win/editcompletion.h"
#include "platform/win/icon.h"
#include "platform/win/qtbridge.h"
#include "platform/win/window.h"

#include "platform/sys/codepage.h"

#include <QAbstractTextDocumentLayout>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace platform::win::controls {
namespace {

constexpr UINT kDefaultLimit = 30000;
constexpr UINT kMaxLimit = 0x7FFFFFFE;

struct EditState {
    HWND hwnd = nullptr;
    QPointer<QLineEdit> line;
    QPointer<QPlainTextEdit> multi;
    HFONT font = nullptr;
    UINT limit = kDefaultLimit;
    bool modified = false;
    char passwordChar = '*';
    bool inCombo = false;
    bool forwarding = false; // a key the edit passes on to its Qt widget
    bool quiet = false;      // a change the edit reports itself (or not at all)
    int editDepth = 0;
    bool changed = false;
    RECT formatRect{};
    bool formatRectSet = false;
    WORD leftMargin = 1, rightMargin = 1;

    QWidget* Widget() const { return line ? static_cast<QWidget*>(line) : multi; }
    bool Multi() const { return multi != nullptr; }
    DWORD Style() const { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
};

EditState* State(HWND hwnd) {
    return StateOf<EditState>(hwnd);
}

// ---- Text forms --------------------------------------------------------------------------------

// The widget's text as Qt holds it (one character per line break).
QString QtText(const EditState* s) {
    if (s->line) return s->line->text();
    QString t = s->multi->document()->toRawText();
    t.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return t;
}

std::string ProgramText(const EditState* s) {
    std::string t = FromQt(QtText(s));
    if (!s->Multi()) return t;
    std::string out;
    out.reserve(t.size() + t.size() / 16);
    for (char c : t) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A program text for the Qt widget: CR LF (and a lone CR) become one line break.
QString QtForm(const EditState* s, std::string_view text) {
    if (!s->Multi()) return ToQt(text);
    std::string t;
    t.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') continue;
            t += '\n';
        } else {
            t += text[i];
        }
    }
    return ToQt(t);
}

int ToQtPos(const EditState* s, const QString& qt, int pos) {
    if (!s->Multi()) return std::clamp(pos, 0, int(qt.size()));
    int p = 0;
    for (int i = 0; i < qt.size(); ++i) {
        int w = qt[i] == u'\n' ? 2 : 1;
        if (p + w > pos) return i;
        p += w;
    }
    return int(qt.size());
}

int FromQtPos(const EditState* s, const QString& qt, int pos) {
    if (!s->Multi()) return pos;
    pos = std::clamp(pos, 0, int(qt.size()));
    return pos + int(qt.left(pos).count(u'\n'));
}

// ---- Selection ---------------------------------------------------------------------------------

void QtSelection(const EditState* s, int* anchor, int* caret) {
    if (s->line) {
        int start = s->line->selectionStart();
        int c = s->line->cursorPosition();
        if (start < 0) {
            *anchor = *caret = c;
        } else {
            int end = start + int(s->line->selectedText().size());
            *caret = c;
            *anchor = c == start ? end : start;
        }
        return;
    }
    QTextCursor cur = s->multi->textCursor();
    *anchor = cur.anchor();
    *caret = cur.position();
}

void SetQtSelection(EditState* s, int anchor, int caret) {
    if (s->line) {
        s->line->setSelection(anchor, caret - anchor);
        return;
    }
    QTextCursor cur = s->multi->textCursor();
    int n = s->multi->document()->characterCount() - 1;
    cur.setPosition(std::clamp(anchor, 0, n));
    cur.setPosition(std::clamp(caret, 0, n), QTextCursor::KeepAnchor);
    s->multi->setTextCursor(cur);
}

// The selection in program positions, start <= end.
void Selection(const EditState* s, int* start, int* end) {
    int a, c;
    QtSelection(s, &a, &c);
    QString qt = QtText(s);
    *start = FromQtPos(s, qt, std::min(a, c));
    *end = FromQtPos(s, qt, std::max(a, c));
}

QString SelectedQtText(const EditState* s) {
    if (s->line) return s->line->selectedText();
    QString t = s->multi->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return t;
}

// ---- Changes and notifications -----------------------------------------------------------------

void Notify(EditState* s, UINT code) {
    NotifyParent(s->hwnd, code);
}

// Groups the widget changes of one operation into one EN_UPDATE/EN_CHANGE pair.
class EditScope {
public:
    explicit EditScope(EditState* s) : m_hwnd(s->hwnd) {
        ++s->editDepth;
        if (s->editDepth == 1) s->changed = false;
    }
    ~EditScope() {
        EditState* s = State(m_hwnd);
        if (!s || --s->editDepth > 0 || !s->changed) return;
        s->changed = false;
        s->modified = true;
        Notify(s, EN_UPDATE);
        if ((s = State(m_hwnd))) Notify(s, EN_CHANGE);
    }

private:
    HWND m_hwnd;
};

void OnWidgetChanged(HWND hwnd) {
    EditState* s = State(hwnd);
    if (!s || s->quiet) return;
    if (s->editDepth > 0) {
        s->changed = true;
        return;
    }
    EditScope scope(s); // a change the widget made by itself (e.g. its own undo)
    s->changed = true;
}

void SetWidgetText(EditState* s, const QString& text) {
    s->quiet = true;
    if (s->line) {
        s->line->setText(text);
        s->line->setCursorPosition(0);
    } else {
        s->multi->setPlainText(text);
    }
    s->quiet = false;
}

// Case rules and the limits applied to text about to replace the selection; true when the
// whole text fits.
bool FitInsertion(EditState* s, std::string& text) {
    DWORD style = s->Style();
    if (style & ES_UPPERCASE) cp1252::MakeUpper(text);
    if (style & ES_LOWERCASE) cp1252::MakeLower(text);
    bool fits = true;
    int start, end;
    Selection(s, &start, &end);
    size_t len = ProgramText(s).size() - size_t(end - start);
    size_t room = s->limit > len ? s->limit - len : 0;
    if (text.size() > room) {
        text.resize(room);
        if (s->Multi() && !text.empty() && text.back() == '\r') text.pop_back();
        fits = false;
    }
    if (!s->Multi() && !(style & ES_AUTOHSCROLL) && s->line) {
        QFontMetrics fm(s->line->font());
        QString before = s->line->text();
        int a = ToQtPos(s, before, start), b = ToQtPos(s, before, end);
        int width = s->line->contentsRect().width() - 4;
        while (!text.empty() && fm.horizontalAdvance(before.left(a) + ToQt(text) + before.mid(b)) > width) {
            text.pop_back();
            fits = false;
        }
    }
    return fits;
}

// Replaces the selection by `text` (program form), within the limits; EN_MAXTEXT when cut short.
void ReplaceSelection(EditState* s, std::string text) {
    bool fits = FitInsertion(s, text);
    HWND hwnd = s->hwnd;
    {
        EditScope scope(s);
        QString q = QtForm(s, text);
        if (q.isEmpty() && SelectedQtText(s).isEmpty()) {
            // nothing to replace
        } else if (s->line) {
            bool ro = s->line->isReadOnly();
            s->line->setReadOnly(false);
            s->line->insert(q);
            s->line->setReadOnly(ro);
        } else if (!q.isEmpty() || s->multi->textCursor().hasSelection()) {
            QTextCursor cur = s->multi->textCursor();
            cur.insertText(q);
            s->multi->setTextCursor(cur);
        }
    }
    if (!fits)
        if ((s = State(hwnd))) Notify(s, EN_MAXTEXT);
}

// ---- Clipboard -------------------------------------------------------------------------------

void Copy(EditState* s) {
    if (s->Style() & ES_PASSWORD) return; // a password never leaves its field
    std::string text = FromQt(SelectedQtText(s));
    if (text.empty()) return;
    if (s->Multi()) {
        std::string crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        text.swap(crlf);
    }
    if (!OpenClipboard(s->hwnd)) return;
    EmptyClipboard();
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        auto* p = static_cast<char*>(GlobalLock(mem));
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(mem);
        SetClipboardData(CF_TEXT, mem);
    }
    CloseClipboard();
}

void Paste(EditState* s) {
    if (s->Style() & ES_READONLY) return;
    std::string text;
    if (!OpenClipboard(s->hwnd)) return;
    if (HANDLE mem = GetClipboardData(CF_TEXT)) {
        if (auto* p = static_cast<const char*>(GlobalLock(mem))) {
            text.assign(p, strnlen(p, GlobalSize(mem)));
            GlobalUnlock(mem);
        }
    }
    CloseClipboard();
    // A single-line edit takes the first line only.
    if (!s->Multi()) text = text.substr(0, text.find_first_of("\r\n"));
    if (!text.empty()) ReplaceSelection(s, text);
}

void Clear(EditState* s) {
    if (s->Style() & ES_READONLY) return;
    int start, end;
    Selection(s, &start, &end);
    if (start != end) ReplaceSelection(s, std::string());
}

void Undo(EditState* s) {
    if (s->Style() & ES_READONLY) return;
    EditScope scope(s);
    if (s->line) {
        s->line->undo();
    } else {
        s->multi->undo();
    }
}

bool CanUndo(const EditState* s) {
    return s->line ? s->line->isUndoAvailable() : s->multi->document()->isUndoAvailable();
}

// ---- Keys ------------------------------------------------------------------------------------

int QtKeyOfVirtualKey(WPARAM vk) {
    switch (vk) {
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_BACK:
        return Qt::Key_Backspace;
    }
    return 0;
}

Qt::KeyboardModifiers CurrentModifiers() {
    Qt::KeyboardModifiers m;
    if (GetKeyState(VK_SHIFT) & 0x8000) m |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) & 0x8000) m |= Qt::ControlModifier;
    return m;
}

// Passes one editing key on to the Qt widget.
void ForwardKey(EditState* s, int qtKey, Qt::KeyboardModifiers mods) {
    QPointer<QWidget> w = s->Widget();
    HWND hwnd = s->hwnd;
    EditScope scope(s);
    s->forwarding = true;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods);
    // Straight to the widget: a key it does not take (Down in a single-line field) must not
    // travel on to the window's own widget, which would make it WM_KEYDOWN here again.
    if (w) static_cast<QObject*>(w.data())->event(&press);
    if ((s = State(hwnd))) s->forwarding = false;
}

// Keys that open, close or move a combo box's list belong to the combo box.
bool IsComboKey(WPARAM vk) {
    return vk == VK_UP || vk == VK_DOWN || vk == VK_F4 || vk == VK_PRIOR || vk == VK_NEXT ||
           vk == VK_RETURN || vk == VK_ESCAPE;
}

void OnKeyDown(EditState* s, WPARAM vk, LPARAM l) {
    if (s->inCombo && IsComboKey(vk)) {
        SendMessage(GetParent(s->hwnd), WM_KEYDOWN, vk, l);
        return;
    }
    Qt::KeyboardModifiers mods = CurrentModifiers();
    bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    if (vk == VK_INSERT) {
        if (shift && !ctrl) Paste(s);
        if (ctrl && !shift) Copy(s);
        return;
    }
    if (vk == VK_DELETE) {
        if (s->Style() & ES_READONLY) return;
        if (shift && !ctrl) {
            Copy(s);
            Clear(s);
            return;
        }
    }
    if (vk == VK_BACK) return; // WM_CHAR 8 deletes
    if (int key = QtKeyOfVirtualKey(vk)) ForwardKey(s, key, mods & (Qt::ShiftModifier | Qt::ControlModifier));
}

// Offers the completions of the text before the caret (rule 7).
void Complete(EditState* s) {
    QCompleter* completer = s->line ? s->line->completer() : nullptr;
    if (!completer) return;
    const QString prefix = s->line->text().left(s->line->cursorPosition());
    completer->setCompletionPrefix(prefix);
    if (prefix.isEmpty() || completer->completionCount() == 0) {
        completer->popup()->hide();
        return;
    }
    completer->complete();
}

void OnChar(EditState* s, WPARAM w) {
    auto ch = static_cast<unsigned char>(w);
    HWND hwnd = s->hwnd;
    DWORD style = s->Style();
    switch (ch) {
    case 0x01: // Ctrl+A
        SetQtSelection(s, 0, int(QtText(s).size()));
        return;
    case 0x03: // Ctrl+C
        Copy(s);
        return;
    case 0x16: // Ctrl+V
        Paste(s);
        return;
    case 0x18: // Ctrl+X
        if (style & ES_READONLY) return;
        Copy(s);
        if (!(style & ES_PASSWORD)) Clear(s);
        return;
    case 0x1A: // Ctrl+Z
        Undo(s);
        return;
    case 0x08:
        if (style & ES_READONLY) return;
        ForwardKey(s, Qt::Key_Backspace, {});
        if ((s = State(hwnd))) Complete(s);
        return;
    }
    if (style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    if (ch == '\r' || ch == '\n') {
        if (s->Multi()) ReplaceSelection(s, "\r\n");
        return;
    }
    if (ch == '\t') {
        if (s->Multi()) ReplaceSelection(s, "\t");
        return;
    }
    if (ch < 0x20) return;
    if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(s, std::string(1, char(ch)));
    if ((s = State(hwnd))) Complete(s);
}

// ---- The Qt widget -----------------------------------------------------------------------------

// Routes the widget's keys through the window's messages and asks for colours before painting.
class EditFilter : public QObject {
public:
    EditFilter(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    HWND m_hwnd;
};

void ApplyColours(EditState* s) {
    DWORD style = s->Style();
    bool statik = (style & ES_READONLY) || (style & WS_DISABLED);
    ControlColours c = AskParentColours(s->hwnd, statik ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    if (!(s = State(s->hwnd)) || !s->Widget()) return;
    QWidget* w = s->Widget();
    QPalette p = w->palette();
    QPalette old = p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, c.brush);
        p.setColor(group, QPalette::Window, c.brush);
        if (group != QPalette::Disabled) p.setColor(group, QPalette::Text, c.text);
    }
    DWORD grey = GetSysColor(COLOR_GRAYTEXT);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(GetRValue(grey), GetGValue(grey), GetBValue(grey)));
    if (p == old) return;
    w->setPalette(p);
    // The background of this paint was laid before the colours were known.
    QMetaObject::invokeMethod(
        w, [w] { w->update(); }, Qt::QueuedConnection);
}

bool EditFilter::eventFilter(QObject* watched, QEvent* e) {
    EditState* s = State(m_hwnd);
    if (!s) return false;
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (s->forwarding) return false;
        if (WindowRecord* rec = Lookup(m_hwnd)) QCoreApplication::sendEvent(rec->client, e);
        return true;
    case QEvent::ShortcutOverride:
        e->accept(); // no application shortcut takes a key from the edit
        return true;
    case QEvent::Paint:
        if (watched == s->Widget() || (s->multi && watched == s->multi->viewport())) ApplyColours(s);
        return false;
    default:
        return false;
    }
}

void ApplyStyle(EditState* s) {
    DWORD style = s->Style();
    Qt::Alignment align = (style & ES_RIGHT)    ? Qt::AlignRight
                          : (style & ES_CENTER) ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
    if (s->line) {
        s->line->setAlignment(align | Qt::AlignVCenter);
        s->line->setReadOnly(style & ES_READONLY);
        bool hidden = (style & ES_PASSWORD) && s->passwordChar;
        s->line->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    } else {
        s->multi->setReadOnly(style & ES_READONLY);
        s->multi->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                           : QPlainTextEdit::WidgetWidth);
        s->multi->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
        s->multi->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
        QTextOption opt = s->multi->document()->defaultTextOption();
        opt.setAlignment(align);
        s->multi->document()->setDefaultTextOption(opt);
    }
}

void ApplyMargins(EditState* s) {
    if (!s->line) return;
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    if (s->formatRectSet) {
        RECT f = s->formatRect;
        s->line->setTextMargins(std::max(0L, long(f.left)), std::max(0L, long(f.top)),
                                std::max(0L, long(rc.right - f.right)),
                                std::max(0L, long(rc.bottom - f.bottom)));
    } else {
        s->line->setTextMargins(s->leftMargin, 0, s->rightMargin, 0);
    }
}

void CreateWidget(EditState* s, const CREATESTRUCT* cs) {
    WindowRecord* rec = Lookup(s->hwnd);
    QWidget* host = rec->client;
    QWidget* w;
    if (cs->style & ES_MULTILINE) {
        s->multi = new QPlainTextEdit(host);
        s->multi->setFrameShape(QFrame::NoFrame);
        s->multi->setTabChangesFocus(false);
        s->multi->viewport()->installEventFilter(new EditFilter(s->hwnd, s->multi));
        s->multi->document()->setDocumentMargin(1);
        s->multi->viewport()->setAutoFillBackground(true);
        w = s->multi;
        QObject::connect(s->multi, &QPlainTextEdit::textChanged, s->multi,
                         [h = s->hwnd] { OnWidgetChanged(h); });
    } else {
        s->line = new QLineEdit(host);
        s->line->setFrame(false);
        // Opaque: the caret's blink repaints the caret's rectangle of the edit alone, never the
        // windows beneath it (its background is the edit colour, Window and Base alike).
        s->line->setAutoFillBackground(true);
        s->line->setDragEnabled(false);
        w = s->line;
        QObject::connect(s->line, &QLineEdit::textChanged, s->line, [h = s->hwnd] { OnWidgetChanged(h); });
    }
    w->installEventFilter(new EditFilter(s->hwnd, w));
    w->setAcceptDrops(false);
    w->setContextMenuPolicy(Qt::NoContextMenu);
    w->setAttribute(Qt::WA_InputMethodEnabled, false);
    w->setFont(QtFontOf(s->font));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    host->setFocusProxy(w);
    w->show();
}

// ---- Messages ----------------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
    auto* s = new EditState;
    s->hwnd = hwnd;
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    HWND parent = GetParent(hwnd);
    char cls[32] = {};
    if (parent) GetClassName(parent, cls, sizeof cls);
    s->inCombo = cp1252::CompareNoCase(cls, "ComboBox") == 0;
    if ((cs->style & ES_MULTILINE) == 0) {
        // A single-line edit is never upper- and lower-case at once.
        if ((cs->style & ES_UPPERCASE) && (cs->style & ES_LOWERCASE))
            SetWindowLong(hwnd, GWL_STYLE, LONG(cs->style & ~ES_LOWERCASE));
    }
    CreateWidget(s, cs);
    ApplyStyle(s);
    ApplyMargins(s);
    if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetWidgetText(s, QtForm(s, cs->lpszName));
    return TRUE;
}

LRESULT OnSetText(EditState* s, LPCSTR text) {
    SetWidgetText(s, QtForm(s, text ? text : ""));
    s->modified = false;
    if (!s->Multi() && !s->inCombo) {
        HWND hwnd = s->hwnd;
        Notify(s, EN_UPDATE);
        if ((s = State(hwnd))) Notify(s, EN_CHANGE);
    }
    return TRUE;
}

LRESULT OnGetText(EditState* s, WPARAM max, LPSTR buffer) {
    if (!buffer || max == 0) return 0;
    std::string t = ProgramText(s);
    size_t n = std::min(t.size(), size_t(max) - 1);
    std::memcpy(buffer, t.data(), n);
    buffer[n] = 0;
    return LRESULT(n);
}

LRESULT OnSetSel(EditState* s, WPARAM w, LPARAM l) {
    QString qt = QtText(s);
    int len = FromQtPos(s, qt, int(qt.size()));
    int start = int(w), end = int(l);
    if (start == -1) { // deselect, keep the caret
        int a, c;
        QtSelection(s, &a, &c);
        SetQtSelection(s, c, c);
        return 0;
    }
    if (start < 0 || start > len) start = len;
    if (end < 0 || end > len) end = len;
    SetQtSelection(s, ToQtPos(s, qt, start), ToQtPos(s, qt, end));
    return 0;
}

LRESULT OnGetSel(EditState* s, WPARAM w, LPARAM l) {
    int start, end;
    Selection(s, &start, &end);
    if (w) *reinterpret_cast<DWORD*>(w) = DWORD(start);
    if (l) *reinterpret_cast<DWORD*>(l) = DWORD(end);
    return MAKELRESULT(WORD(std::min(start, 0xFFFF)), WORD(std::min(end, 0xFFFF)));
}

// Program positions of the starts of the lines of a multi-line text (hard line breaks).
std::vector<int> LineStarts(const EditState* s) {
    std::vector<int> starts{0};
    if (!s->Multi()) return starts;
    std::string t = ProgramText(s);
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '\r' && t[i + 1] == '\n') starts.push_back(int(i + 2));
    return starts;
}

int LineOfPos(const std::vector<int>& starts, int pos) {
    auto it = std::upper_bound(starts.begin(), starts.end(), pos);
    return int(it - starts.begin()) - 1;
}

int LineLength(const EditState* s, const std::vector<int>& starts, int line) {
    int total = int(ProgramText(s).size());
    int end = line + 1 < int(starts.size()) ? starts[size_t(line) + 1] - 2 : total;
    return end - starts[size_t(line)];
}

int CaretPos(const EditState* s) {
    int a, c;
    QtSelection(s, &a, &c);
    return FromQtPos(s, QtText(s), c);
}

LRESULT OnLineIndex(EditState* s, WPARAM w) {
    std::vector<int> starts = LineStarts(s);
    int line = int(w) == -1 ? LineOfPos(starts, CaretPos(s)) : int(w);
    if (line < 0 || line >= int(starts.size())) return -1;
    return starts[size_t(line)];
}

LRESULT OnLineLength(EditState* s, WPARAM w) {
    std::vector<int> starts = LineStarts(s);
    int pos = int(w);
    if (pos == -1) {
        // The characters on the selection's lines that are not selected.
        int start, end;
        Selection(s, &start, &end);
        int l1 = LineOfPos(starts, start), l2 = LineOfPos(starts, end);
        return (start - starts[size_t(l1)]) + (starts[size_t(l2)] + LineLength(s, starts, l2) - end);
    }
    int total = int(ProgramText(s).size());
    if (pos < 0 || pos > total) return 0;
    return LineLength(s, starts, LineOfPos(starts, pos));
}

LRESULT OnGetLine(EditState* s, WPARAM w, LPARAM l) {
    auto* buffer = reinterpret_cast<char*>(l);
    if (!buffer) return 0;
    WORD size;
    std::memcpy(&size, buffer, sizeof size);
    std::vector<int> starts = LineStarts(s);
    int line = s->Multi() ? int(w) : 0;
    if (line < 0 || line >= int(starts.size())) return 0;
    std::string t = ProgramText(s);
    size_t n = std::min<size_t>(size, size_t(LineLength(s, starts, line)));
    std::memcpy(buffer, t.data() + starts[size_t(line)], n);
    return LRESULT(n);
}

LRESULT OnLineScroll(EditState* s, WPARAM w, LPARAM l) {
    if (!s->Multi()) return FALSE;
    QScrollBar* v = s->multi->verticalScrollBar();
    v->setValue(v->value() + int(l));
    QScrollBar* h = s->multi->horizontalScrollBar();
    h->setValue(h->value() + int(w) * QFontMetrics(s->multi->font()).averageCharWidth());
    return TRUE;
}

LRESULT OnGetRect(EditState* s, LPARAM l) {
    auto* r = reinterpret_cast<RECT*>(l);
    if (!r) return 0;
    if (s->formatRectSet) {
        *r = s->formatRect;
    } else {
        GetClientRect(s->hwnd, r);
        r->left += s->leftMargin;
        r->right -= s->rightMargin;
        if (r->right < r->left) r->right = r->left;
    }
    return 0;
}

LRESULT OnSetRect(EditState* s, LPARAM l) {
    if (const auto* r = reinterpret_cast<const RECT*>(l)) {
        s->formatRect = *r;
        s->formatRectSet = true;
    } else {
        s->formatRectSet = false;
    }
    ApplyMargins(s);
    return 0;
}

LRESULT OnSetMargins(EditState* s, WPARAM w, LPARAM l) {
    int avg = QFontMetrics(QtFontOf(s->font)).averageCharWidth();
    if (w & EC_LEFTMARGIN) s->leftMargin = LOWORD(l) == EC_USEFONTINFO ? WORD(avg / 2) : LOWORD(l);
    if (w & EC_RIGHTMARGIN) s->rightMargin = HIWORD(l) == EC_USEFONTINFO ? WORD(avg / 2) : HIWORD(l);
    s->formatRectSet = false;
    ApplyMargins(s);
    return 0;
}

LRESULT OnSetFont(EditState* s, WPARAM w, LPARAM l) {
    s->font = reinterpret_cast<HFONT>(w);
    if (QWidget* widget = s->Widget()) widget->setFont(QtFontOf(s->font));
    if (LOWORD(l)) InvalidateRect(s->hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnGetDlgCode(EditState* s, LPARAM l) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (s->inCombo) return code | (SendMessage(GetParent(s->hwnd), WM_GETDLGCODE, 0, l) & DLGC_WANTMESSAGE);
    if (!s->Multi()) return code;
    code |= DLGC_WANTALLKEYS;
    // Enter (without ES_WANTRETURN), Escape and Tab still belong to the dialog.
    if (const MSG* msg = reinterpret_cast<const MSG*>(l); msg && msg->message == WM_KEYDOWN) {
        bool dialogKey = (msg->wParam == VK_RETURN && !(s->Style() & ES_WANTRETURN)) ||
                         msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB;
        if (dialogKey) code &= ~LRESULT(DLGC_WANTALLKEYS);
    }
    return code;
}

LRESULT OnNcCalcSize(HWND hwnd, WPARAM w, LPARAM l) {
    LRESULT r = DefWindowProc(hwnd, WM_NCCALCSIZE, w, l);
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    if (!(style & ES_MULTILINE) || !l) return r;
    RECT* rc = w ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : reinterpret_cast<RECT*>(l);
    if (style & WS_VSCROLL) rc->right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) rc->bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

LRESULT EditMessage(EditState* s, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case EM_GETSEL:
        return OnGetSel(s, w, l);
    case EM_SETSEL:
        return OnSetSel(s, w, l);
    case EM_REPLACESEL:
        ReplaceSelection(s, l ? reinterpret_cast<LPCSTR>(l) : "");
        return 0;
    case EM_LIMITTEXT:
        s->limit = w == 0 ? kMaxLimit : UINT(std::min<WPARAM>(w, kMaxLimit));
        return 0;
    case EM_GETLIMITTEXT:
        return s->limit;
    case EM_GETLINECOUNT:
        return LRESULT(LineStarts(s).size());
    case EM_LINEINDEX:
        return OnLineIndex(s, w);
    case EM_LINELENGTH:
        return OnLineLength(s, w);
    case EM_LINEFROMCHAR: {
        std::vector<int> starts = LineStarts(s);
        int start, end;
        Selection(s, &start, &end);
        return LineOfPos(starts, int(w) == -1 ? start : int(w));
    }
    case EM_GETLINE:
        return OnGetLine(s, w, l);
    case EM_LINESCROLL:
        return OnLineScroll(s, w, l);
    case EM_SCROLLCARET:
        if (s->multi) s->multi->ensureCursorVisible();
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return s->multi ? s->multi->verticalScrollBar()->value() : 0;
    case EM_GETMODIFY:
        return s->modified;
    case EM_SETMODIFY:
        s->modified = w != 0;
        return 0;
    case EM_CANUNDO:
        return CanUndo(s);
    case EM_UNDO:
    case WM_UNDO:
        Undo(s);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        if (s->line) s->line->setText(s->line->text()); // resets Qt's history without a change
        if (s->multi) s->multi->document()->clearUndoRedoStacks();
        return 0;
    case EM_SETPASSWORDCHAR:
        s->passwordChar = char(w);
        ApplyStyle(s);
        return 0;
    case EM_GETPASSWORDCHAR:
        return (s->Style() & ES_PASSWORD) ? static_cast<unsigned char>(s->passwordChar) : 0;
    case EM_SETREADONLY:
        SetWindowLong(s->hwnd, GWL_STYLE, LONG(w ? (s->Style() | ES_READONLY) : (s->Style() & ~ES_READONLY)));
        if ((s = State(s->hwnd))) ApplyStyle(s);
        return TRUE;
    case EM_SETMARGINS:
        return OnSetMargins(s, w, l);
    case EM_GETMARGINS:
        return MAKELRESULT(s->leftMargin, s->rightMargin);
    case EM_GETRECT:
        return OnGetRect(s, l);
    case EM_SETRECT:
    case EM_SETRECTNP:
        return OnSetRect(s, l);
    case EM_SETCUEBANNER:
        if (s->line)
            s->line->setPlaceholderText(
                QString::fromStdU16String(l ? reinterpret_cast<const char16_t*>(l) : u""));
        return TRUE;
    }
    return DefWindowProc(s->hwnd, m, w, l);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) return TRUE; // the text goes into the Qt widget in WM_CREATE
    if (m == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(l)) ? 0 : -1;
    if (m == WM_NCCALCSIZE) return OnNcCalcSize(hwnd, w, l);
    EditState* s = State(hwnd);
    if (!s || !s->Widget()) {
        if (m == WM_NCDESTROY) delete s;
        return DefWindowProc(hwnd, m, w, l);
    }
    switch (m) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, 0, 0);
        delete s;
        return 0;
    case WM_SETTEXT:
        return OnSetText(s, reinterpret_cast<LPCSTR>(l));
    case WM_GETTEXT:
        return OnGetText(s, w, reinterpret_cast<LPSTR>(l));
    case WM_GETTEXTLENGTH:
        return LRESULT(ProgramText(s).size());
    case WM_SETFONT:
        return OnSetFont(s, w, l);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_KEYDOWN:
        OnKeyDown(s, w, l);
        return 0;
    case WM_SYSKEYDOWN:
        if (s->inCombo && (w == VK_DOWN || w == VK_UP)) return SendMessage(GetParent(hwnd), m, w, l);
        return DefWindowProc(hwnd, m, w, l);
    case WM_CHAR:
        OnChar(s, w);
        return 0;
    case WM_CUT:
        if (!(s->Style() & (ES_READONLY | ES_PASSWORD))) {
            Copy(s);
            Clear(s);
        }
        return 0;
    case WM_COPY:
        Copy(s);
        return 0;
    case WM_PASTE:
        Paste(s);
        return 0;
    case WM_CLEAR:
        Clear(s);
        return 0;
    case WM_SETFOCUS:
        Notify(s, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(s, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return OnGetDlgCode(s, l);
    case WM_STYLECHANGED:
        ApplyStyle(s);
        return 0;
    case WM_ENABLE:
        s->Widget()->update();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the Qt widget covers the client area
    case WM_SIZE:
        ApplyMargins(s);
        return DefWindowProc(hwnd, m, w, l);
    }
    return EditMessage(s, m, w, l);
}

} // namespace

void RegisterEditClass() {
    RegisterControlClass("Edit", EditProc, CS_DBLCLKS, SystemCursor(IDC_IBEAM));
}

} // namespace platform::win::controls

namespace platform::win {

bool SetEditCompletions(HWND edit, const std::vector<std::string>& words) {
    char name[16] = {};
    if (!GetClassName(edit, name, sizeof name) || std::strcmp(name, "Edit") != 0) return false;
    controls::EditState* s = controls::State(edit);
    if (!s || !s->line) return false;
    if (QCompleter* old = s->line->completer()) {
        old->popup()->hide();
        // The line edit deletes a completer it is the parent of.
        s->line->setCompleter(nullptr);
    }
    if (words.empty()) return true;
    QStringList list;
    for (const std::string& w : words) list << controls::ToQt(w);
    auto* completer = new QCompleter(list, s->line);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    s->line->setCompleter(completer);
    return true;
}

} // namespace platform::win
