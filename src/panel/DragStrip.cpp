/*
 * Draws a short centred bar and turns a left press anywhere on the strip into a move of the
 * window. The press first asks the platform to run the move; if there is no window handle or the
 * request is refused, it records a grab offset, and the move handler places the window from that
 * until the left button is released.
 */
#include "DragStrip.h"

#include "PanelPainting.h"
#include "PanelTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

DragStrip::DragStrip(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void DragStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bar((width() - 44) / 2.0, (height() - 5) / 2.0, 44, 5);
    PanelPainting::roundedRect(painter, bar, 2.5, PanelTheme::withOpacity(PanelTheme::tertiary(), 0.6));
}

void DragStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QWindow *handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_followingPointer = true;
    // With the window at (480, 300), a press at (500, 310) stores (20, 10); a pointer at (520,
    // 310) then puts the window at (500, 300).
    m_grabOffset = event->globalPosition().toPoint() - window()->pos();
}

void DragStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_followingPointer) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    window()->move(event->globalPosition().toPoint() - m_grabOffset);
    event->accept();
}

void DragStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_followingPointer && event->button() == Qt::LeftButton) {
        m_followingPointer = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
