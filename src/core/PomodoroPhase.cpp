/*
 * Turns a countdown phase into its text and back; matching is exact, and any text but the two
 * names gives nothing.
 */
#include "PomodoroPhase.h"

using namespace Qt::StringLiterals;

namespace PomodoroPhases {

QString rawValue(PomodoroPhase phase)
{
    return phase == PomodoroPhase::work ? u"work"_s : u"shortBreak"_s;
}

std::optional<PomodoroPhase> fromRawValue(const QString &raw)
{
    if (raw == "work"_L1)
        return PomodoroPhase::work;
    if (raw == "shortBreak"_L1)
        return PomodoroPhase::shortBreak;
    return std::nullopt;
}

} // namespace PomodoroPhases
