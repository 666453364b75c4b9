#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

// The four cells of the urgent/important board, in board order. The raw value (the case name) is what the
// saved document stores.
enum class TaskQuadrant {
    urgentImportant,
    importantNotUrgent,
    urgentNotImportant,
    notUrgentNotImportant,
};

// Declared with the type, so every QHash keyed by a quadrant hashes it the same way in every file; without
// it a QHash would fall back to std::hash in some files and to this in others.
inline size_t qHash(TaskQuadrant quadrant, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(quadrant), seed);
}

// A colour without a dependency on QtGui: core stays free of the GUI modules. `isSystemGreen` marks the one
// tint that follows the platform's own green instead of fixed components.
struct QuadrantTint
{
    double red = 0;
    double green = 0;
    double blue = 0;
    bool isSystemGreen = false;

    friend bool operator==(const QuadrantTint &, const QuadrantTint &) = default;
};

// The presentation of a quadrant belongs to the type, so every view shows the same words for a cell.
namespace TaskQuadrants {

QList<TaskQuadrant> allCases();
QString rawValue(TaskQuadrant quadrant);
std::optional<TaskQuadrant> fromRawValue(const QString &raw);
int number(TaskQuadrant quadrant);
QString title(TaskQuadrant quadrant);
QString boardTitle(TaskQuadrant quadrant);
QString boardSubtitle(TaskQuadrant quadrant);
QString systemName(TaskQuadrant quadrant);
QuadrantTint tint(TaskQuadrant quadrant);
// "第N象限 · <title>", the label of the panel's quadrant menus.
QString menuLabel(TaskQuadrant quadrant);

} // namespace TaskQuadrants
