/*
 * Turns left-button mouse events into a drag reported by signals. A press only records its
 * position, moves are reported once the threshold is reached, and a release is reported only if a
 * drag had begun. The shown and dragging flags affect painting alone, so the handle takes the
 * mouse even when it draws nothing.
 */
#include "ReorderHandle.h"

#include "PanelTheme.h"
#include "SymbolIcons.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kDragThreshold = 2.0;

} // namespace

ReorderHandle::ReorderHandle(QWidget *coordinateSpace, QWidget *parent)
    : QWidget(parent)
    , m_space(coordinateSpace)
{
    setFixedSize(boxSize);
    setCursor(Qt::OpenHandCursor);
    setToolTip(u"ドラッグして並べ替え／あとでやるへ分類"_s);
    setAccessibleName(u"TODOをドラッグして並べ替え、またはあとでやるへ分類"_s);
}

void ReorderHandle::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    update();
}

void ReorderHandle::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    update();
}

void ReorderHandle::paintEvent(QPaintEvent *)
{
    if (!m_shown && !m_dragging)
        return;
    QPainter painter(this);
    const QColor tint =
        m_dragging ? PanelTheme::accent() : PanelTheme::withOpacity(PanelTheme::secondary(), 0.6);
    SymbolIcons::paint(painter, rect(), u"line.3.horizontal"_s, tint, 10, SymbolIcons::Weight::semibold);
}

QPointF ReorderHandle::locationOf(const QPointF &global) const
{
    return m_space ? m_space->mapFromGlobal(global) : mapFromGlobal(global);
}

void ReorderHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_active = false;
    // Kept in global coordinates, so the translation stays right even if the handle itself moves
    // during the drag.
    m_pressGlobal = event->globalPosition();
    event->accept();
}

void ReorderHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->globalPosition() - m_pressGlobal;
    // A move of (1, 1) measures about 1.41 and is ignored; (2, 0) starts the drag. Once active,
    // coming back near the press point does not stop it.
    if (!m_active && std::hypot(delta.x(), delta.y()) < kDragThreshold)
        return;
    m_active = true;
    Q_EMIT moved(locationOf(event->globalPosition()), QSizeF(delta.x(), delta.y()));
    event->accept();
}

void ReorderHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Remembered because both flags are cleared before the signal, so a slot already finds the
    // gesture over.
    const bool wasActive = m_active;
    m_pressed = false;
    m_active = false;
    event->accept();
    if (wasActive)
        Q_EMIT released(locationOf(event->globalPosition()));
}
