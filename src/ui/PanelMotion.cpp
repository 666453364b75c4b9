#include "PanelMotion.h"

#include "MotionDriver.h"

#include <QEasingCurve>
#include <QPointF>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace {

PanelMotion g_current;

// Off when the environment asks for a still interface, as test runs and screenshots do.
bool &enabledFlag()
{
    // Read once, on first use: later changes of the variable have no effect, and an unset one
    // leaves animations on.
    static bool enabled = qEnvironmentVariable("KESTRANE_ANIMATIONS") != QLatin1String("0");
    return enabled;
}

// The panel's ease-out: quick at first, then settling gently into place; the cubic Bézier from (0, 0) to
// (1, 1) with control points (0, 0) and (0.58, 1).
const QEasingCurve &easeOutCurve()
{
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return bezier;
    }();
    return curve;
}

} // namespace

Spring PanelMotion::springCurve() const
{
    return Spring{seconds, damping};
}

int PanelMotion::durationMs() const
{
    if (!animationsEnabled())
        return 0;
    switch (kind) {
    case Kind::immediate:
        return 0;
    case Kind::easeOut:
    case Kind::linear:
        return static_cast<int>(std::lround(seconds * 1000.0));
    case Kind::spring:
        return static_cast<int>(std::lround(springCurve().settlingSeconds() * 1000.0));
    }
    return 0;
}

double PanelMotion::progressAt(double elapsed) const
{
    if (kind == Kind::immediate)
        return 1.0;
    if (elapsed <= 0.0)
        return 0.0;
    switch (kind) {
    case Kind::immediate:
        return 1.0;
    case Kind::linear:
        return std::min(elapsed / std::max(seconds, 1e-6), 1.0);
    case Kind::easeOut:
        return easeOutCurve().valueForProgress(std::min(elapsed / std::max(seconds, 1e-6), 1.0));
    case Kind::spring:
        if (elapsed >= springCurve().settlingSeconds())
            return 1.0;
        return springCurve().advanced({0.0, 0.0}, 1.0, elapsed).value;
    }
    return 1.0;
}

bool PanelMotion::animationsEnabled()
{
    return enabledFlag();
}

void PanelMotion::setAnimationsEnabled(bool enabled)
{
    enabledFlag() = enabled;
    // What runs now ends where it was going, so the switch never leaves a value half-way.
    if (!enabled)
        MotionDriver::instance()->finishAll();
}

void PanelMotion::perform(const std::function<void()> &change) const
{
    const PanelMotion outer = g_current;
    g_current = *this;
    change();
    g_current = outer;
}

PanelMotion PanelMotion::current()
{
    return g_current;
}
