#include "DebugLog.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "FocusStore.h"
#include "InboxQueue.h"
#include "InboxSection.h"
#include "LineLimitedLabel.h"
#include "LongUsedList.h"
#include "PanelController.h"
#include "PanelMotion.h"
#include "PomodoroCountdown.h"
#include "SettingsStateStorage.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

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
    // Exposed, the window paints what a change leaves dirty, and hands it to the X server, as it does on
    // screen; the 200-row figures have always been taken before the window is exposed.
    enum class Window {
        notWaitedFor,
        exposed,
    };

    // Saving, every change writes the whole document to a settings file in the scratch folder.
    enum class Saving {
        off,
        toSettingsFile,
    };

    explicit Panel(const TaskList &tasks = twoHundredRows(), Window window = Window::notWaitedFor,
                   Saving saving = Saving::off)
        : storage(std::make_unique<SettingsStateStorage>())
        , store(services(), {.persistent = saving == Saving::toSettingsFile, .watchInbox = false})
        , controller(
              &store, [] {}, [] {})
    {
        // As the application has it: the verbose flag read through the storage, not by a QSettings of its
        // own that parses the whole file at every debug line.
        DebugLog::setVerboseSettingReader(
            [this] { return storage->boolValue(QStringLiteral("Kestrane.DebugVerbose"), false); });
        store.taskList().setTasks(tasks);
        controller.showAndPin();
        QCoreApplication::processEvents();
        if (window == Window::exposed) {
            QDeadlineTimer deadline(5000);
            while (!controller.panel()->windowHandle()->isExposed() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            settle();
        }
    }

    ~Panel() { DebugLog::setVerboseSettingReader({}); }

    // Delivers what a refresh posted (layout requests, polish, showing new children), as the event loop
    // would before the next frame.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    FocusStoreServices services()
    {
        FocusStoreServices given;
        given.storage = storage.get();
        return StoreFakes::shared().complete(given);
    }

    std::unique_ptr<SettingsStateStorage> storage;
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
        panel.store.taskList().updateTaskTitle(task.id, QStringLiteral("名前 %1").arg(++round));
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

// A two-line label given a megabyte of outside text (an inbox file, a title), measured and drawn as a row
// does it: the cost should be that of a line.
void megabyteLabel(benchmark::State &state)
{
    const QString text = QStringLiteral("長い受信テキスト ").repeated(1 << 16);
    LineLimitedLabel label;
    label.setMaximumLines(2);
    QImage frame(300, 60, QImage::Format_ARGB32_Premultiplied);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        label.setText(odd ? text : text + u'.');
        label.resize(300, label.heightForWidth(300));
        QPainter painter(&frame);
        label.render(&painter);
    }
    state.counters["MB"] = double(text.size()) * 2 / (1 << 20);
}
BENCHMARK(megabyteLabel)->Unit(benchmark::kMillisecond);

// A burst of 2,000 inbox candidates beside a waiting one of almost a megabyte, as the inbox section meets it:
// the rows are made a batch per pass of the event loop. The goal is the longest pass, during which the
// application answers nothing; the time is the whole burst until its last row.
void inboxBurst(benchmark::State &state)
{
    const auto item = [](const QString &id, const QString &text) {
        InboxItem candidate;
        candidate.id = id;
        candidate.fileURL = QUrl::fromLocalFile(u"/inbox/"_s + id);
        candidate.text = text;
        candidate.source = u"mail"_s;
        candidate.receivedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        return candidate;
    };
    const InboxItem large = item(u"large.json"_s, u"line\n"_s.repeated(500) + QString(900 * 1024, u'x'));
    QList<InboxItem> burst{large};
    for (int i = 0; i < state.range(0); ++i)
        burst.append(item(QString::number(i) + u".json"_s, u"reply "_s + QString::number(i)));
    double longest = 0;
    for (auto _ : state) {
        Panel panel(twoHundredRows(), Panel::Window::exposed);
        panel.store.inbox().setInboxItems({large});
        Panel::settle();
        InboxSection *section = panel.controller.view()->inboxSection();
        QElapsedTimer whole;
        whole.start();
        QElapsedTimer pass;
        pass.start();
        panel.store.inbox().setInboxItems(burst);
        Panel::settle();
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
        while (section->isMakingRows()) {
            pass.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
        }
        state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(section->rows().size());
    }
    state.counters["longestPassMs"] = longest;
    state.SetLabel("longest pass: goal <= 100 ms");
}
BENCHMARK(inboxBurst)->Arg(2000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The list a long-time user builds up ---------------------------------------------------------------
// Each figure is one change as the panel meets it on screen: the store's operation (in memory; saving is the
// store's own benchmark), the refresh of the view, the layout, and the frame the exposed window paints for
// what changed and hands to the X server. The goal is one frame, 16 ms.

constexpr const char *kFrameGoal = "goal <= 16 ms";

const TaskList &longList(qsizetype count)
{
    static QHash<qsizetype, TaskList> lists;
    auto it = lists.find(count);
    if (it == lists.end())
        it = lists.insert(count, LongUsedList::make(count));
    return *it;
}

void large(benchmark::internal::Benchmark *bench)
{
    bench->Arg(10000)->Unit(benchmark::kMillisecond);
}

// The first open top-level task at or after `from` in list order.
qsizetype openTopLevel(const TaskListState &list, qsizetype from)
{
    const TaskList &tasks = list.tasks();
    for (qsizetype i = from; i < tasks.size(); ++i) {
        if (tasks.at(i).isTopLevel() && tasks.at(i).isOpen())
            return i;
    }
    return -1;
}

// The panel made, shown and drawn once over a loaded list, as a start with that document does. Goal 50 ms.
void buildPanel(benchmark::State &state)
{
    const TaskList &tasks = longList(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto store =
            std::make_unique<FocusStore>(StoreFakes::shared().servicesOnSystemClock(),
                                         FocusStoreOptions{.persistent = false, .watchInbox = false});
        store->taskList().setTasks(tasks);
        state.ResumeTiming();
        {
            PanelController controller(
                store.get(), [] {}, [] {});
            controller.showAndPin();
            Panel::settle();
            QImage frame(controller.panel()->size(), QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::transparent);
            QPainter painter(&frame);
            controller.panel()->render(&painter);
            state.PauseTiming();
        }
        store.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (state.range(0) == 10000)
        state.SetLabel("goal <= 50 ms");
}
BENCHMARK(buildPanel)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
// A million tasks: the panel's own part of a start with such a document, which should take seconds at most.
BENCHMARK(buildPanel)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

// Times each change with the panel settled after it; `revert` puts the list back outside the timing.
template<typename Change, typename Revert>
void timeChange(benchmark::State &state, Change change, Revert revert)
{
    for (auto _ : state) {
        change();
        Panel::settle();
        state.PauseTiming();
        revert();
        Panel::settle();
        state.ResumeTiming();
    }
}

void addTask(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed);
    timeChange(
        state, [&] { panel.store.addTask(QStringLiteral("新しいタスク")); },
        [&] { panel.store.taskList().undo(); });
    state.SetLabel(kFrameGoal);
}
BENCHMARK(addTask)->Apply(large);
BENCHMARK(addTask)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

// A task typed at 100,000 tasks as it reaches the user: the store's change with its save to the settings
// file, then the panel's refresh and frame. The save may take 80 ms; the panel's part is one frame on top.
void addTaskWithSave(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed, Panel::Saving::toSettingsFile);
    timeChange(
        state, [&] { panel.store.addTask(QStringLiteral("新しいタスク")); },
        [&] { panel.store.taskList().undo(); });
    state.SetLabel("goal <= 96 ms");
}
BENCHMARK(addTaskWithSave)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);

// Completing a task near the top and reopening it, one change each.
void toggleDone(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed);
    const qsizetype index = openTopLevel(panel.store.taskList(), 3);
    for (auto _ : state) {
        panel.store.taskList().toggleDone(panel.store.taskList().tasks().at(index).id);
        Panel::settle();
    }
    state.SetLabel(kFrameGoal);
}
BENCHMARK(toggleDone)->Apply(large);

void deferTask(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed);
    const qsizetype index = openTopLevel(panel.store.taskList(), 3);
    timeChange(
        state,
        [&] {
            panel.store.deferTask(panel.store.taskList().tasks().at(index).id,
                                  TaskQuadrant::importantNotUrgent);
        },
        [&] { panel.store.taskList().undo(); });
    state.SetLabel(kFrameGoal);
}
BENCHMARK(deferTask)->Apply(large);

void deleteTask(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed);
    const qsizetype index = openTopLevel(panel.store.taskList(), 3);
    timeChange(
        state, [&] { panel.store.taskList().deleteTask(panel.store.taskList().tasks().at(index).id); },
        [&] { panel.store.taskList().undo(); });
    state.SetLabel(kFrameGoal);
}
BENCHMARK(deleteTask)->Apply(large);

// One live move of a drag: the dragged task goes behind the next one and back, a move per iteration.
void dragMove(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed);
    const qsizetype first = openTopLevel(panel.store.taskList(), 0);
    const QUuid dragged = panel.store.taskList().tasks().at(first).id;
    const QUuid other = panel.store.taskList().tasks().at(openTopLevel(panel.store.taskList(), first + 1)).id;
    panel.store.taskList().beginTaskReorder();
    panel.store.settings().setIsQuadrantDropActive(true);
    Panel::settle();
    bool after = true;
    for (auto _ : state) {
        if (after)
            panel.store.taskList().moveTask(dragged, other, true);
        else
            panel.store.taskList().moveTask(other, dragged, true);
        after = !after;
        Panel::settle();
    }
    panel.store.taskList().cancelTaskReorder();
    panel.store.settings().setIsQuadrantDropActive(false);
    state.SetLabel(kFrameGoal);
}
BENCHMARK(dragMove)->Apply(large);

// Opening the completed section of the long list (about 2,000 completed tasks) and the quadrant board (about
// 500 deferred ones): what the panel shows stays what it makes.
void expandCompleted(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed);
    timeChange(
        state, [&] { panel.store.settings().setIsCompletedSectionExpanded(true); },
        [&] { panel.store.settings().setIsCompletedSectionExpanded(false); });
}
BENCHMARK(expandCompleted)->Apply(large);

void openBoard(benchmark::State &state)
{
    Panel panel(longList(state.range(0)), Panel::Window::exposed);
    timeChange(
        state, [&] { panel.store.settings().setIsQuadrantBoardVisible(true); },
        [&] { panel.store.settings().setIsQuadrantBoardVisible(false); });
}
BENCHMARK(openBoard)->Apply(large);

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
