#pragma once

#include <QString>
#include <optional>

// The two phases of the countdown. Never saved: every start begins with a full, stopped work phase.
enum class PomodoroPhase {
    work,
    shortBreak,
};

namespace PomodoroPhases {

QString rawValue(PomodoroPhase phase);
std::optional<PomodoroPhase> fromRawValue(const QString &raw);

} // namespace PomodoroPhases
