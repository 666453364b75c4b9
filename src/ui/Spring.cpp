/*
 * Solves a damped spring in closed form and decides when its motion may stop. Nothing is kept
 * between calls: advanced() derives position and velocity from the starting state and the elapsed
 * time. isSettled() judges such a state, and settlingSeconds() samples the two together to find a
 * duration.
 */
#include "Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSettledFraction = 0.001;

} // namespace

double Spring::angularFrequency() const
{
    // The floor keeps a zero or negative response from dividing by zero or reversing the sign; the
    // default 0.18 gives about 34.9 rad/s.
    return 2.0 * std::numbers::pi / std::max(response, 0.001);
}

Spring::State Spring::advanced(State from, double target, double t) const
{
    if (t <= 0.0)
        return from;
    const double omega = angularFrequency();
    const double zeta = std::max(dampingFraction, 0.0);
    // The displacement from the target follows x'' + 2ζωx' + ω²x = 0.
    const double x0 = from.value - target;
    const double v0 = from.velocity;
    double x = 0.0;
    double v = 0.0;
    if (zeta < 1.0) {
        const double damped = omega * std::sqrt(1.0 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        // Chosen so that the velocity at t = 0 comes out as v0: b * damped - zeta * omega * x0.
        const double b = (v0 + zeta * omega * x0) / damped;
        const double c = std::cos(damped * t);
        const double s = std::sin(damped * t);
        x = decay * (x0 * c + b * s);
        v = decay * ((b * damped - zeta * omega * x0) * c - (x0 * damped + zeta * omega * b) * s);
    } else if (zeta == 1.0) {
        // Critical damping needs its own form, since damped and r2 - r1 would both be zero
        // divisors here.
        const double decay = std::exp(-omega * t);
        const double b = v0 + omega * x0;
        x = decay * (x0 + b * t);
        v = decay * (b - omega * (x0 + b * t));
    } else {
        const double root = omega * std::sqrt(zeta * zeta - 1.0);
        const double r1 = -zeta * omega + root;
        const double r2 = -zeta * omega - root;
        const double c2 = (v0 - r1 * x0) / (r2 - r1);
        const double c1 = x0 - c2;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
        v = c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t);
    }
    return {target + x, v};
}

bool Spring::isSettled(State state, double target, double span) const
{
    // A span of 200 tolerates 0.2; the floor keeps the tolerance above zero for a span of 0.
    const double tolerance = kSettledFraction * std::max(std::abs(span), 1e-9);
    // The velocity test keeps a fast pass through the target from counting as a stop.
    return std::abs(state.value - target) <= tolerance &&
           std::abs(state.velocity) / angularFrequency() <= tolerance;
}

double Spring::settlingSeconds() const
{
    // Found by running the spring from rest in millisecond steps rather than from the decay envelope alone,
    // so it is exactly when an animation of this spring stops.
    constexpr double step = 0.001;
    // The bound ends the search for a spring that does not settle, such as one with damping 0,
    // whose swing never shrinks.
    for (int ms = 1; ms <= 10000; ++ms) {
        if (isSettled(advanced({0.0, 0.0}, 1.0, ms * step), 1.0, 1.0))
            return ms * step;
    }
    return 10.0;
}
