#pragma once

// A damped spring pulling a value towards its target, described the way the panel's motions are: a response
// (the period of the undamped oscillation, in seconds) and a damping fraction (1 is critically damped, less
// overshoots a little). The motion is solved exactly rather than integrated, so a run looks the same at any
// frame rate, and a change of target in mid-flight keeps the current velocity.
struct Spring
{
    double response = 0.18;
    double dampingFraction = 0.85;

    struct State
    {
        double value = 0.0;
        double velocity = 0.0;
    };

    // Where a value that is at `from` now, pulled towards `target`, is `seconds` later.
    State advanced(State from, double target, double seconds) const;

    // Whether a run that covered `span` is close enough to `target` to stop: the remaining distance and
    // the velocity's reach (the velocity over the angular frequency, the amplitude it would swing to) are
    // both within a thousandth of the span.
    bool isSettled(State state, double target, double span) const;

    // How long a run from rest takes to settle, in seconds.
    double settlingSeconds() const;

    // The undamped angular frequency.
    double angularFrequency() const;
};
