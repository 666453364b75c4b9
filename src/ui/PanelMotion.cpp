/*
 * Turns a motion's kind and timing into a length in milliseconds and a progress for a given time.
 * Two process-wide states live here: the animation switch and the motion in force, which perform()
 * swaps around a callback and current() reads. durationMs() and progressAt() both take a spring's
 * end from settlingSeconds(), so they agree on when it is over.
 */
#include "PanelMotion.h"

#include "MotionDriver.h"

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

// SwiftUI-style ease-out: the cubic Bézier (0, 0) (0.58, 1) evaluated for x by Newton steps.
double easeOutCurve(double x)
{
    const double x1 = 0.0, y1 = 0.0, x2 = 0.58, y2 = 1.0;
    auto bezier = [](double t, double p1, double p2) {
        const double u = 1.0 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    auto derivative = [](double t, double p1, double p2) {
        const double u = 1.0 - t;
        return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1.0 - p2);
    };
    // Newton's search for the t whose x coordinate is `x`, starting at x itself. For x = 0.5 the
    // first step finds error -0.1575 and slope 1.185, which moves t to about 0.633.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(t, x1, x2) - x;
        const double slope = derivative(t, x1, x2);
        // The slope is 0 at t = 0, so this test also prevents a division by zero.
        if (std::abs(error) < 1e-6 || slope < 1e-6)
            break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    return bezier(t, y1, y2);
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
    // Tested before the time, so that an immediate change is complete even at 0 seconds.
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
        return easeOutCurve(std::min(elapsed / std::max(seconds, 1e-6), 1.0));
    case Kind::spring:
        // Ends the run on exactly 1, whatever small distance the spring still has left.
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
