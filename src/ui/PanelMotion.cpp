#include "PanelMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool g_enabled = true;
PanelMotion g_current;

// A spring counts as settled once it is within this fraction of its distance.
constexpr double kSettled = 0.001;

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
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(t, x1, x2) - x;
        const double slope = derivative(t, x1, x2);
        if (std::abs(error) < 1e-6 || slope < 1e-6)
            break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    return bezier(t, y1, y2);
}

} // namespace

int PanelMotion::durationMs() const
{
    if (!g_enabled)
        return 0;
    switch (kind) {
    case Kind::immediate:
        return 0;
    case Kind::easeOut:
    case Kind::linear:
        return static_cast<int>(std::lround(seconds * 1000.0));
    case Kind::spring: {
        const double omega = 2.0 * std::numbers::pi / std::max(seconds, 0.001);
        const double decay = std::min(damping, 1.0) * omega;
        return static_cast<int>(std::lround(-std::log(kSettled) / decay * 1000.0));
    }
    }
    return 0;
}

double PanelMotion::progressAt(double elapsed) const
{
    if (kind == Kind::immediate || elapsed <= 0.0)
        return kind == Kind::immediate ? 1.0 : 0.0;
    switch (kind) {
    case Kind::immediate:
        return 1.0;
    case Kind::linear:
        return std::min(elapsed / std::max(seconds, 1e-6), 1.0);
    case Kind::easeOut:
        return easeOutCurve(std::min(elapsed / std::max(seconds, 1e-6), 1.0));
    case Kind::spring: {
        if (elapsed * 1000.0 >= durationMs())
            return 1.0;
        const double omega = 2.0 * std::numbers::pi / std::max(seconds, 0.001);
        if (damping >= 1.0)
            return 1.0 - std::exp(-omega * elapsed) * (1.0 + omega * elapsed);
        const double decay = damping * omega;
        const double damped = omega * std::sqrt(1.0 - damping * damping);
        return 1.0 - std::exp(-decay * elapsed) *
                         (std::cos(damped * elapsed) + decay / damped * std::sin(damped * elapsed));
    }
    }
    return 1.0;
}

bool PanelMotion::animationsEnabled()
{
    return g_enabled;
}
void PanelMotion::setAnimationsEnabled(bool enabled)
{
    g_enabled = enabled;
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
