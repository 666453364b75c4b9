/*
 * Times TaskOrdering::applyPriorityOrder on 100 to 10,000 tasks, with the list and the requested
 * order built once, outside the timed loop.
 */
#include "TaskOrdering.h"

#include <benchmark/benchmark.h>

namespace {

TaskList makeList(int count)
{
    TaskList tasks;
    const QDateTime base = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        TaskItem task = TaskItem::make(QString::number(i), base.addSecs(i));
        // Task 3 becomes a subtask of task 2, task 7 of task 6.
        if (i % 4 == 3)
            task.parentID = tasks.at(i - 1 - (i % 4 == 3 ? 0 : 1)).parentID.value_or(tasks.at(i - 1).id);
        task.isDone = i % 7 == 0;
        tasks.append(task);
    }
    return tasks;
}

void applyPriorityOrder(benchmark::State &state)
{
    const TaskList tasks = makeList(static_cast<int>(state.range(0)));
    QList<QUuid> ids;
    // For 100 tasks the ids run 99, 97, down to 1: half the list, in reverse order.
    for (qsizetype i = tasks.size() - 1; i >= 0; i -= 2)
        ids.append(tasks.at(i).id);
    for (auto _ : state)
        benchmark::DoNotOptimize(TaskOrdering::applyPriorityOrder(tasks, ids));
}
BENCHMARK(applyPriorityOrder)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
