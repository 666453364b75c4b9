/*
 * Paints a rounded surface whose colour moves between the normal and the hover fill. Enter and
 * leave events go through setHovered(), which starts the animation towards 1 or 0; each step of it
 * schedules a repaint, and paintEvent() mixes the fills by the value reached. The setters only
 * store and schedule a repaint.
 */
#include "RoundedCard.h"

#include "AnimatedValue.h"
#include "PanelPainting.h"

#include <QPainter>

RoundedCard::RoundedCard(QWidget *parent)
    : QWidget(parent)
    , m_hover(new AnimatedValue(0.0, this))
{
    setAttribute(Qt::WA_Hover);
    connect(m_hover, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void RoundedCard::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void RoundedCard::setFill(const QColor &fill)
{
    // Owners may set the same fill repeatedly without causing repaints.
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void RoundedCard::setStroke(const QColor &stroke, qreal width)
{
    if (stroke == m_stroke && width == m_strokeWidth)
        return;
    m_stroke = stroke;
    m_strokeWidth = width;
    update();
}

void RoundedCard::setHoverFill(const QColor &fill)
{
    m_hoverFill = fill;
    update();
}

void RoundedCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = m_fill;
    // With no fill set, mix() starts from clear, so the hover fill simply fades in.
    if (m_hoverFill.isValid())
        fill = PanelPainting::mix(m_fill, m_hoverFill, m_hover->value());
    PanelPainting::roundedRect(painter, rect(), m_radius, fill, m_stroke, m_strokeWidth);
}

void RoundedCard::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void RoundedCard::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void RoundedCard::setHovered(bool hovered)
{
    // A repeated state neither restarts the fade nor emits the signal again.
    if (hovered == m_hovered)
        return;
    // Stored before the signal, so a slot that calls isHovered() gets the new state.
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0, PanelMotion::hover());
    Q_EMIT hoveredChanged(hovered);
}
