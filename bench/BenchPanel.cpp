#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "FocusStore.h"
#include "PanelController.h"
#include "PanelMotion.h"
#include "PomodoroCountdown.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 150 top-level tasks, every third expanded with one open subtask: 200 visible rows.
TaskList twoHundredRows()
{
    TaskList tasks;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 150; ++i) {
        TaskItem task =
            TaskItem::make(QStringLiteral("タスク %1: 週次レポートの下書きを書いて共有する").arg(i), now);
        task.isExpanded = i % 3 == 0;
        tasks.append(task);
        if (task.isExpanded)
            tasks.append(TaskItem::makeSubtask(task, QStringLiteral("サブタスク %1").arg(i), now));
    }
    return tasks;
}

struct Panel
{
    Panel()
        : store(StoreFakes::shared().servicesOnSystemClock(), {.persistent = false, .watchInbox = false})
        , controller(
              &store, [] {}, [] {})
    {
        store.taskList().setTasks(twoHundredRows());
        controller.showAndPin();
        QCoreApplication::processEvents();
    }

    // Delivers what a refresh posted (layout requests, polish, showing new children), as the event loop
    // would before the next frame.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    FocusStore store;
    PanelController controller;
};

// Every row's values change (the reorder key shows every grip), with the relayout that follows.
void refreshAllRows(benchmark::State &state)
{
    Panel panel;
    if (panel.store.taskList().visibleTasks().size() != 200)
        state.SkipWithError("fixture does not give 200 rows");
    bool pressed = false;
    for (auto _ : state) {
        pressed = !pressed;
        panel.store.settings().setIsReorderKeyPressed(pressed);
        Panel::settle();
    }
}
BENCHMARK(refreshAllRows)->Unit(benchmark::kMillisecond);

// One second of a running countdown: the store announces the new time and the whole view is read again.
void refreshOnTick(benchmark::State &state)
{
    Panel panel;
    panel.store.countdown().startPomodoro();
    for (auto _ : state) {
        if (panel.store.countdown().remainingSeconds() < 10)
            panel.store.countdown().setRemainingSeconds(1500);
        panel.store.countdown().tick();
        Panel::settle();
    }
    panel.store.countdown().pauseTimer();
}
BENCHMARK(refreshOnTick)->Unit(benchmark::kMillisecond);

// A typical change: one title, one undo step, the whole view read again.
void refreshAfterRename(benchmark::State &state)
{
    Panel panel;
    int round = 0;
    for (auto _ : state) {
        const TaskItem task = panel.store.taskList().tasks().at(10);
        panel.store.taskList().updateTaskTitle(task, QStringLiteral("名前 %1").arg(++round));
        Panel::settle();
    }
}
BENCHMARK(refreshAfterRename)->Unit(benchmark::kMillisecond);

// The same full refresh followed by drawing the whole window, as a frame on screen costs.
void refreshAndPaint(benchmark::State &state)
{
    Panel panel;
    QImage frame(panel.controller.panel()->size(), QImage::Format_ARGB32_Premultiplied);
    bool pressed = false;
    for (auto _ : state) {
        pressed = !pressed;
        panel.store.settings().setIsReorderKeyPressed(pressed);
        Panel::settle();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        panel.controller.panel()->render(&painter);
    }
}
BENCHMARK(refreshAndPaint)->Unit(benchmark::kMillisecond);

// Building all 200 rows from an empty list, as the first show after a launch does.
void buildRows(benchmark::State &state)
{
    Panel panel;
    const TaskList rows = panel.store.taskList().tasks();
    for (auto _ : state) {
        state.PauseTiming();
        panel.store.taskList().setTasks({});
        Panel::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Panel::settle();
        state.ResumeTiming();
        panel.store.taskList().setTasks(rows);
        Panel::settle();
    }
}
BENCHMARK(buildRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Never the user's files: the store is built without persistence, and the XDG folders point at a
    // scratch directory all the same.
    QTemporaryDir scratch;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(scratch.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PanelMotion::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
