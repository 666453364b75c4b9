#pragma once

#include "PanelMotion.h"

#include <QObject>

// One number that moves to its targets with a PanelMotion: a hover fade, a rotation, a progress fraction, a
// position. It runs on the process's one MotionDriver. A spring that gets a new target in mid-flight keeps
// its velocity, so a reversed hover or a row moved twice bends instead of starting over. With animations
// off, or with an immediate motion, it jumps.
class AnimatedValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)

public:
    explicit AnimatedValue(qreal initial = 0.0, QObject *parent = nullptr);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    qreal velocity() const;
    bool isAnimating() const;

    void animateTo(qreal target, const PanelMotion &motion);
    void jumpTo(qreal target);

    // A run whose whole change is smaller than this jumps instead: a change nobody could see move is not
    // worth a frame clock. 0 (the default) animates every change.
    void setResolution(qreal resolution) { m_resolution = resolution; }

Q_SIGNALS:
    void valueChanged();
    // The value has reached its target, by jumping or at the end of a run.
    void settled();

private:
    bool step(double seconds);
    Spring::State springStateAt(double seconds) const;
    void setCurrent(qreal value);

    qreal m_value = 0.0;
    qreal m_target = 0.0;
    qreal m_resolution = 0.0;
    // The run: where it started, when, with what velocity, and how far it had to go.
    qreal m_start = 0.0;
    qreal m_startVelocity = 0.0;
    qreal m_span = 0.0;
    double m_startTime = 0.0;
    PanelMotion m_motion;
};
