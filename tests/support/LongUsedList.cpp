/*
 * Derives every task from one running number, top, whose remainders decide whether it is done,
 * deferred, expanded or a parent, so equal arguments give the same pattern.
 */
#include "LongUsedList.h"

using namespace Qt::StringLiterals;

namespace LongUsedList {

TaskList make(qsizetype count, const QDateTime &now)
{
    TaskList tasks;
    tasks.reserve(count);
    const QList<TaskQuadrant> quadrants = TaskQuadrants::allCases();
    for (qsizetype top = 0; tasks.size() < count; ++top) {
        TaskItem task = TaskItem::make(
            u"週次レポートの下書きを書いてチームに共有する "_s + QString::number(top), now.addSecs(-top));
        if (top % 4 == 1) {
            task.isDone = true;
            task.completedAt = now.addSecs(-top * 60);
        } else if (top % 13 == 6) {
            // The done test wins where both match, as at top 45; top 6 is the first deferred task.
            task.isDeferred = true;
            task.quadrant = quadrants.at(top % quadrants.size());
        }
        const bool isParent = top % 5 == 0;
        task.isExpanded = isParent && top % 10 == 0;
        tasks.append(task);
        // Checked again because the parent may have taken the last place: a count of 1 gives a
        // parent alone.
        if (isParent && tasks.size() < count)
            tasks.append(TaskItem::makeSubtask(task, u"関係者に確認する "_s + QString::number(top), now));
    }
    return tasks;
}

} // namespace LongUsedList
