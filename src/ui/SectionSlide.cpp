/*
 * Moves a laid-out widget by an offset from its layout position that shrinks to zero.
 * slideFromHere() must come before the layout runs; the Move event that the layout causes then
 * starts the slide in eventFilter(), and place() draws each step. Two values, one per axis, hold
 * the offset.
 */
#include "SectionSlide.h"

#include "AnimatedValue.h"

#include <QEvent>
#include <QWidget>

SectionSlide::SectionSlide(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
    , m_dx(new AnimatedValue(0.0, this))
    , m_dy(new AnimatedValue(0.0, this))
    , m_layoutPosition(widget->pos())
{
    widget->installEventFilter(this);
    connect(m_dx, &AnimatedValue::valueChanged, this, &SectionSlide::place);
    connect(m_dy, &AnimatedValue::valueChanged, this, &SectionSlide::place);
}

bool SectionSlide::isSliding() const
{
    return m_dx->isAnimating() || m_dy->isAnimating();
}

void SectionSlide::slideFromHere(const PanelMotion &motion)
{
    // A hidden widget has no place to come from.
    if (motion.durationMs() <= 0 || !m_widget->isVisible())
        return;
    m_from = m_widget->pos();
    m_pending = true;
    m_motion = motion;
}

void SectionSlide::layoutPlaced()
{
    m_pending = false;
}

bool SectionSlide::eventFilter(QObject *watched, QEvent *event)
{
    // Moves made by place() arrive here too, and m_placing keeps them from being taken for the
    // layout's.
    if (watched != m_widget || event->type() != QEvent::Move || m_placing)
        return QObject::eventFilter(watched, event);
    // Needed when the end shifts mid-slide. Drawn at y 70 with the end at 40, the offset is 30; if
    // the end becomes 50, it turns into 30 + (40 - 50) = 20, and the widget stays at 70.
    const QPoint before = m_layoutPosition;
    m_layoutPosition = m_widget->pos();
    QPointF offset;
    if (m_pending) {
        m_pending = false;
        offset = m_from - m_layoutPosition;
    } else if (isSliding()) {
        // The layout moved the end; the widget goes on from where it is drawn.
        offset = QPointF(m_dx->value(), m_dy->value()) + QPointF(before - m_layoutPosition);
    } else {
        return QObject::eventFilter(watched, event);
    }
    m_dx->jumpTo(offset.x());
    m_dy->jumpTo(offset.y());
    m_dx->animateTo(0.0, m_motion);
    m_dy->animateTo(0.0, m_motion);
    // Puts the widget back at its starting point at once, since the layout has already moved it to
    // the end.
    place();
    return QObject::eventFilter(watched, event);
}

void SectionSlide::place()
{
    m_placing = true;
    m_widget->move(m_layoutPosition + QPoint(qRound(m_dx->value()), qRound(m_dy->value())));
    m_placing = false;
}
