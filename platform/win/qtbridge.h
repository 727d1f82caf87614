// The two Qt widgets of every window (see window.h): FrameWidget covers the window rectangle and
// paints the non-client area; ClientWidget covers the client area. qtbridge.cpp is the only
// place where Qt events become window messages.
#pragma once

#include "platform/win/window.h"

#include <QWidget>

namespace platform::win {

class FrameWidget : public QWidget {
public:
    FrameWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
    HWND Window() const { return m_hwnd; }
    // The record is gone: from now on events reach no window.
    void Detach() { m_hwnd = nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void NcMouse(QMouseEvent* e);
    void TakeOver();
    HWND m_hwnd;
};

class ClientWidget : public QWidget {
public:
    ClientWidget(HWND hwnd, QWidget* parent);
    HWND Window() const { return m_hwnd; }
    void Detach() { m_hwnd = nullptr; }
    // True while this widget is inside its paintEvent (BeginPaint may paint on it then).
    bool Painting() const { return m_painting; }
    const QRegion& PaintRegion() const { return m_paintRegion; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* e) override;

private:
    void Mouse(QMouseEvent* e);
    HWND m_hwnd;
    bool m_painting = false;
    QRegion m_paintRegion;
};

// The window message of a Qt mouse event: WM_MOUSEMOVE, or the button's down, up or double-click
// message; a double click is a second down unless `doubleClicks` (the class asks for them).
// 0 for any other event. The widgets, the mouse hook and the tooltip's watcher all convert
// through here.
UINT MouseMessageOf(const QEvent* e, bool doubleClicks);

void CreateHostWidgets(WindowRecord* rec);
void ReparentHostWidgets(WindowRecord* rec);
void SetWidgetEnabled(WindowRecord* rec, bool enabled);
// The virtual-key code of a Qt key (0 when there is none).
int VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers, bool keypad);
// Scroll bars of the window's own non-client area are painted by the scroll-bar code when it
// installs a painter here; without one the bar areas are filled with the scroll-bar colour.
using ScrollBarPainter = void (*)(HWND hwnd, QPainter& painter, const QRect& vbar, const QRect& hbar);
void SetScrollBarPainter(ScrollBarPainter painter);

} // namespace platform::win
