#pragma once

#include "PanelMotion.h"

#include <QObject>

class QVariantAnimation;

// One number that moves to its targets with a PanelMotion: a hover fade, a rotation, a progress fraction.
// With animations off, or with an immediate motion, it jumps.
class AnimatedValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)

public:
    explicit AnimatedValue(qreal initial = 0.0, QObject *parent = nullptr);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isAnimating() const;

    void animateTo(qreal target, const PanelMotion &motion);
    void jumpTo(qreal target);

Q_SIGNALS:
    void valueChanged();

private:
    void setCurrent(qreal value);

    qreal m_value = 0.0;
    qreal m_target = 0.0;
    qreal m_start = 0.0;
    PanelMotion m_motion;
    QVariantAnimation *m_animation = nullptr;
};
