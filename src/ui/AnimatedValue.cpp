#include "AnimatedValue.h"

#include <QVariantAnimation>

AnimatedValue::AnimatedValue(qreal initial, QObject *parent)
    : QObject(parent)
    , m_value(initial)
    , m_target(initial)
{}

bool AnimatedValue::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void AnimatedValue::animateTo(qreal target, const PanelMotion &motion)
{
    if (qFuzzyCompare(target + 1.0, m_target + 1.0) &&
        (isAnimating() || qFuzzyCompare(m_value + 1.0, target + 1.0)))
        return;
    const int duration = motion.durationMs();
    if (duration <= 0) {
        jumpTo(target);
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &elapsed) {
            const double seconds = elapsed.toDouble() * m_animation->duration() / 1000.0;
            setCurrent(m_start + (m_target - m_start) * m_motion.progressAt(seconds));
        });
        connect(m_animation, &QVariantAnimation::finished, this, [this] { setCurrent(m_target); });
    }
    m_animation->stop();
    m_start = m_value;
    m_target = target;
    m_motion = motion;
    m_animation->setDuration(duration);
    m_animation->start();
}

void AnimatedValue::jumpTo(qreal target)
{
    if (m_animation)
        m_animation->stop();
    m_target = target;
    setCurrent(target);
}

void AnimatedValue::setCurrent(qreal value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}
