/*
 * Keeps the fixed texts, symbol name and tint of each quadrant in one table and answers lookups
 * from it. The accessors go through info(), which indexes the table by enum value, while
 * fromRawValue() searches it in the other direction. Table order and enum values must therefore
 * stay in step.
 */
#include "TaskQuadrant.h"

namespace {

struct QuadrantInfo
{
    TaskQuadrant quadrant;
    // Pure ASCII, as it is read back as Latin-1; the three title texts below are Japanese and need
    // UTF-8.
    const char *raw;
    const char *title;
    const char *boardTitle;
    const char *boardSubtitle;
    const char *systemName;
    QuadrantTint tint;
};

// Indexed by the enum value, which is also the board order.
const QuadrantInfo kQuadrants[] = {
    {TaskQuadrant::urgentImportant,
     "urgentImportant",
     "緊急 × 重要",
     "今すぐやる",
     "緊急・重要",
     "exclamationmark.triangle.fill",
     {0.05, 0.58, 0.36, false}},
    {TaskQuadrant::importantNotUrgent,
     "importantNotUrgent",
     "重要 × 緊急ではない",
     "予定に入れる",
     "重要・急がない",
     "calendar",
     {0.20, 0.78, 0.35, true}},
    {TaskQuadrant::urgentNotImportant,
     "urgentNotImportant",
     "緊急 × 重要ではない",
     "任せる・短く処理",
     "緊急・重要度は低い",
     "bolt.fill",
     {0.40, 0.66, 0.24, false}},
    {TaskQuadrant::notUrgentNotImportant,
     "notUrgentNotImportant",
     "緊急でも重要でもない",
     "いつか・見送る",
     "急がない・重要度は低い",
     "leaf.fill",
     {0.36, 0.52, 0.40, false}},
};

// The index is not range-checked: a value cast from an integer outside 0 to 3 would read past the
// table.
const QuadrantInfo &info(TaskQuadrant quadrant)
{
    return kQuadrants[static_cast<int>(quadrant)];
}

} // namespace

namespace TaskQuadrants {

QList<TaskQuadrant> allCases()
{
    return {TaskQuadrant::urgentImportant, TaskQuadrant::importantNotUrgent, TaskQuadrant::urgentNotImportant,
            TaskQuadrant::notUrgentNotImportant};
}

QString rawValue(TaskQuadrant quadrant)
{
    return QString::fromLatin1(info(quadrant).raw);
}

// The inverse of rawValue(). The match is exact and case-sensitive; unknown text gives nullopt
// instead of a default quadrant.
std::optional<TaskQuadrant> fromRawValue(const QString &raw)
{
    for (const auto &entry : kQuadrants) {
        if (raw == QLatin1String(entry.raw))
            return entry.quadrant;
    }
    return std::nullopt;
}

// Counts from 1 for display, so it is not an index into the table.
int number(TaskQuadrant quadrant)
{
    return static_cast<int>(quadrant) + 1;
}
QString title(TaskQuadrant quadrant)
{
    return QString::fromUtf8(info(quadrant).title);
}
QString boardTitle(TaskQuadrant quadrant)
{
    return QString::fromUtf8(info(quadrant).boardTitle);
}
QString boardSubtitle(TaskQuadrant quadrant)
{
    return QString::fromUtf8(info(quadrant).boardSubtitle);
}
QString systemName(TaskQuadrant quadrant)
{
    return QString::fromLatin1(info(quadrant).systemName);
}
QuadrantTint tint(TaskQuadrant quadrant)
{
    return info(quadrant).tint;
}

// For urgentImportant, enum value 0, this gives "第1象限 · 緊急 × 重要".
QString menuLabel(TaskQuadrant quadrant)
{
    return u"第" + QString::number(number(quadrant)) + u"象限 · " + title(quadrant);
}

} // namespace TaskQuadrants
