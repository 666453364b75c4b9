/*
 * Moves one number to a target along a spring or a timed curve. animateTo() records where and when
 * the run starts and hands step() to the MotionDriver; step() computes the value for a given time
 * and returns false once the run is over. Changes to the value go through setCurrent(), which does
 * the notifying.
 */
#include "AnimatedValue.h"

#include "MotionDriver.h"

#include <cmath>

AnimatedValue::AnimatedValue(qreal initial, QObject *parent)
    : QObject(parent)
    , m_value(initial)
    , m_target(initial)
{}

bool AnimatedValue::isAnimating() const
{
    return MotionDriver::instance()->isRunning(this);
}

qreal AnimatedValue::velocity() const
{
    if (!isAnimating())
        return 0.0;
    if (m_motion.kind == PanelMotion::Kind::spring)
        return springStateAt(MotionDriver::instance()->now()).velocity;
    return 0.0;
}

Spring::State AnimatedValue::springStateAt(double seconds) const
{
    // Computed from the start of the run each time, so rounding doesn't add up over frames.
    return m_motion.springCurve().advanced({m_start, m_startVelocity}, m_target, seconds - m_startTime);
}

void AnimatedValue::animateTo(qreal target, const PanelMotion &motion)
{
    const bool animating = isAnimating();
    // qFuzzyCompare is of no use next to zero, so both sides are shifted by one. A run already
    // heading for this target goes on undisturbed.
    if (qFuzzyCompare(target + 1.0, m_target + 1.0) &&
        (animating || qFuzzyCompare(m_value + 1.0, target + 1.0)))
        return;
    if (motion.durationMs() <= 0 || (!animating && std::abs(target - m_value) < m_resolution)) {
        jumpTo(target);
        return;
    }
    MotionDriver *driver = MotionDriver::instance();
    const double now = driver->now();
    qreal velocity = 0.0;
    qreal from = m_value;
    if (animating && m_motion.kind == PanelMotion::Kind::spring) {
        const Spring::State state = springStateAt(now);
        // The spring's position right now, which may be past the value of the last frame.
        from = state.value;
        velocity = state.velocity;
    }
    m_start = from;
    m_startVelocity = motion.kind == PanelMotion::Kind::spring ? velocity : 0.0;
    m_target = target;
    m_motion = motion;
    m_startTime = now;
    // From 0.5 to 0 with velocity 2 over 0.3 seconds, the span is max(0.5, 0.6) = 0.6. The
    // velocity keeps it above zero when a moving spring is sent to where it already is.
    m_span = std::max(std::abs(target - from), std::abs(m_startVelocity) * motion.seconds);
    driver->add(this, [this](double seconds) { return step(seconds); });
}

bool AnimatedValue::step(double seconds)
{
    const double elapsed = seconds - m_startTime;
    if (m_motion.kind == PanelMotion::Kind::spring) {
        const Spring spring = m_motion.springCurve();
        const Spring::State state = springStateAt(seconds);
        if (!spring.isSettled(state, m_target, m_span)) {
            setCurrent(state.value);
            return true;
        }
    } else if (elapsed < m_motion.seconds) {
        setCurrent(m_start + (m_target - m_start) * m_motion.progressAt(elapsed));
        return true;
    }
    // Off the clock before anyone hears of the end, so a listener sees a still value and may start the
    // next run.
    MotionDriver::instance()->remove(this);
    // Lands exactly on the target, whatever small distance the curve left.
    setCurrent(m_target);
    Q_EMIT settled();
    return false;
}

void AnimatedValue::jumpTo(qreal target)
{
    MotionDriver::instance()->remove(this);
    m_target = target;
    setCurrent(target);
    Q_EMIT settled();
}

void AnimatedValue::setCurrent(qreal value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}
