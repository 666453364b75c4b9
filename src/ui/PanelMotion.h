#pragma once

#include "Spring.h"

#include <functional>

// How a change moves: the panel's springs (a response in seconds and a damping fraction), its short
// ease-outs for hover and highlight, and linear runs such as the countdown's progress.
struct PanelMotion
{
    enum class Kind {
        immediate,
        spring,
        easeOut,
        linear,
    };

    Kind kind = Kind::immediate;
    // The spring's response, or the duration of an ease-out or a linear run, in seconds.
    double seconds = 0.0;
    double damping = 1.0;

    static PanelMotion immediate() { return {}; }
    static PanelMotion spring(double response, double damping = 0.85)
    {
        return {Kind::spring, response, damping};
    }
    static PanelMotion easeOut(double seconds) { return {Kind::easeOut, seconds, 1.0}; }
    static PanelMotion linear(double seconds) { return {Kind::linear, seconds, 1.0}; }

    // The convention of the panel: a spring of response 0.18 with damping 0.85.
    static PanelMotion standardSpring() { return spring(0.18); }
    static PanelMotion hover() { return easeOut(0.12); }
    static PanelMotion highlight() { return easeOut(0.1); }

    // The spring of a spring motion.
    Spring springCurve() const;

    // How long the motion runs, in milliseconds; 0 for an immediate change or while animations are off.
    int durationMs() const;
    // The fraction of the way from start to end after `elapsedSeconds`, for a run that starts at rest; a
    // spring may overshoot 1 slightly.
    double progressAt(double elapsedSeconds) const;

    // The process-wide switch; tests turn every animation off so that state checks are exact. It starts off
    // when the environment variable KESTRANE_ANIMATIONS is "0". Turning it off ends every running animation
    // at its target.
    static bool animationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // Runs `change` with this motion as the current one, so views that animate what the change causes use it
    // (a store change started from a button animates with that button's spring). Nested calls restore the
    // outer motion.
    void perform(const std::function<void()> &change) const;
    // The motion of the innermost perform() running now, else immediate.
    static PanelMotion current();

    friend bool operator==(const PanelMotion &, const PanelMotion &) = default;
};
