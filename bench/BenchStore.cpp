// The store at 100, 1,000 and 10,000 tasks: saving and loading the whole document, the NOW rule and the
// TODO rows, and every task operation including the save it makes. Saves go to a real settings file in a
// temporary configuration folder; the keyring is a fake.
#include "DebugLog.h"
#include "FakeSecureStore.h"
#include "FakeStateStorage.h"
#include "FixedClock.h"
#include "FocusStore.h"
#include "PomodoroCountdown.h"
#include "SavedState.h"
#include "SettingsStateStorage.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow(QDate(2024, 5, 10), QTime(12, 0), Qt::UTC);

// A list shaped like a long-used one: every fourth task a subtask of the task before it, some done, some
// later, titles of a realistic length in Japanese.
TaskList makeTasks(qsizetype count)
{
    TaskList tasks;
    tasks.reserve(count);
    qsizetype parent = 0;
    for (qsizetype i = 0; i < count; ++i) {
        TaskItem task =
            TaskItem::make(u"資料をまとめてレビューに出す "_s + QString::number(i), kNow.addSecs(-i));
        if (i % 4 == 3) {
            task.parentID = tasks.at(parent).id;
            task.isDeferred = tasks.at(parent).isDeferred;
        } else {
            parent = i;
            task.isExpanded = i % 3 == 0;
            task.isDeferred = i % 11 == 5;
        }
        if (i % 7 == 2) {
            task.isDone = true;
            task.completedAt = kNow.addSecs(-i * 60);
        }
        tasks.append(task);
    }
    return tasks;
}

// A store with persistence on, writing through the real settings file.
struct StoreRig
{
    explicit StoreRig(qsizetype count)
        : clock(kNow)
    {
        // As the application has it: the verbose flag read through the storage, not by a QSettings of its
        // own that parses the whole file at every debug line.
        DebugLog::setVerboseSettingReader(
            [this] { return storage.boolValue(u"Kestrane.DebugVerbose"_s, false); });
        FocusStoreServices services;
        services.storage = &storage;
        services.secureStore = &keychain;
        services.clock = &clock;
        store = std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                             FocusStoreOptions{.persistent = true, .watchInbox = false});
        store->taskList().setTasks(makeTasks(count));
        store->taskList().setActiveTaskID(store->taskList().tasks().first().id);
    }

    ~StoreRig()
    {
        store.reset();
        DebugLog::setVerboseSettingReader({});
    }

    const TaskItem &task(qsizetype index) const { return store->taskList().tasks().at(index); }
    // The first open top-level task at or after `from`.
    qsizetype openTopLevel(qsizetype from) const
    {
        for (qsizetype i = from; i < store->taskList().tasks().size(); ++i) {
            if (task(i).isTopLevel() && task(i).isOpen())
                return i;
        }
        return -1;
    }

    SettingsStateStorage storage;
    FakeSecureStore keychain;
    FixedClock clock;
    std::unique_ptr<FocusStore> store;
};

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

// ---- Saving and loading ------------------------------------------------------------------------------

void encodeDocument(benchmark::State &state)
{
    SavedState document;
    document.tasks = makeTasks(state.range(0));
    document.isHardPinned = true;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray json = document.encode();
        bytes = json.size();
        benchmark::DoNotOptimize(json.constData());
    }
    state.counters["docKB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(encodeDocument)->Apply(sizes);

// One change of a saved setting: the whole document encoded and written through to the settings file.
void saveToSettingsFile(benchmark::State &state)
{
    StoreRig rig(state.range(0));
    bool pinned = false;
    for (auto _ : state) {
        rig.store->settings().setIsHardPinned(pinned);
        pinned = !pinned;
    }
}
BENCHMARK(saveToSettingsFile)->Apply(sizes);

// Resident memory in KiB from /proc/self/status: the current figure or the peak since the last reset.
qint64 residentKiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// Forgets the peak so far (Linux 4.0 and later), so that the next peak is that of what follows.
void resetResidentPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// One change at the size of a long-used list, and how far the save raises the process's peak above what it
// holds before the change, beside the size of the document itself.
void saveOneChange(benchmark::State &state)
{
    StoreRig rig(state.range(0));
    SavedState document;
    document.tasks = rig.store->taskList().tasks();
    const double documentMiB = static_cast<double>(document.encode().size()) / (1024.0 * 1024.0);
    document = {};
    malloc_trim(0);
    bool pinned = false;
    qint64 peakRiseKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const qint64 before = residentKiB("VmRSS:");
        resetResidentPeak();
        state.ResumeTiming();
        rig.store->settings().setIsHardPinned(pinned);
        state.PauseTiming();
        peakRiseKiB = std::max(peakRiseKiB, residentKiB("VmHWM:") - before);
        pinned = !pinned;
        state.ResumeTiming();
    }
    state.counters["docMB"] = documentMiB;
    state.counters["peakRiseMB"] = static_cast<double>(peakRiseKiB) / 1024.0;
    state.SetLabel(state.range(0) >= 100000 ? "goal <= 80 ms" : "");
}
BENCHMARK(saveOneChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void decodeDocument(benchmark::State &state)
{
    SavedState document;
    document.tasks = makeTasks(state.range(0));
    const QByteArray json = document.encode();
    for (auto _ : state)
        benchmark::DoNotOptimize(SavedState::decode(json));
}
BENCHMARK(decodeDocument)->Apply(sizes);

// A launch: the settings file read and parsed, and the store constructed from it. The file's time is moved
// before each round, so that QSettings parses it again instead of answering from its cache.
void loadFromSettingsFile(benchmark::State &state)
{
    QString path;
    {
        StoreRig rig(state.range(0));
        path = rig.storage.filePath();
    }
    FakeSecureStore keychain;
    FixedClock clock(kNow);
    QDateTime stamp = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        state.PauseTiming();
        stamp = stamp.addSecs(1);
        {
            QFile file(path);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(stamp, QFileDevice::FileModificationTime);
        }
        state.ResumeTiming();
        SettingsStateStorage storage;
        FocusStoreServices services;
        services.storage = &storage;
        services.secureStore = &keychain;
        services.clock = &clock;
        FocusStore store(StoreFakes::shared().complete(services), {.persistent = true, .watchInbox = false});
        benchmark::DoNotOptimize(store.taskList().tasks().size());
        state.PauseTiming();
        keychain.finishAll();
        state.ResumeTiming();
    }
}
BENCHMARK(loadFromSettingsFile)->Apply(sizes);

// ---- Queries -----------------------------------------------------------------------------------------

// The worst case of the rule: the stored id names the last task, which is done, so the whole list is
// searched twice.
void nowRule(benchmark::State &state)
{
    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    TaskList tasks = makeTasks(state.range(0));
    tasks.last().isDone = true;
    store.taskList().setTasks(tasks);
    store.taskList().setActiveTaskID(tasks.last().id);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.taskList().activeTask());
}
BENCHMARK(nowRule)->Apply(sizes);

void visibleTasks(benchmark::State &state)
{
    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    store.taskList().setTasks(makeTasks(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.taskList().visibleTasks());
}
BENCHMARK(visibleTasks)->Apply(sizes);

// The status item's NOW title, for a title of a line and for one of a megabyte of outside text: only the
// beginning is looked at, so both cost the same.
void statusBarNowTitle(benchmark::State &state)
{
    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    store.taskList().addTask(QString(state.range(0), u'あ'));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.countdown().statusBarNowTitle());
}
BENCHMARK(statusBarNowTitle)->Arg(40)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// ---- Operations at 10,000 tasks, each with its save ----------------------------------------------------

constexpr qsizetype kLarge = 10000;

void opAddTask(benchmark::State &state)
{
    StoreRig rig(kLarge);
    for (auto _ : state) {
        rig.store->addTask(u"新しいタスク"_s);
        state.PauseTiming();
        rig.store->taskList().undo();
        state.ResumeTiming();
    }
}
BENCHMARK(opAddTask)->Unit(benchmark::kMillisecond);

void opAddSubtask(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const QUuid parent = rig.task(rig.openTopLevel(kLarge / 2)).id;
    for (auto _ : state) {
        rig.store->taskList().addSubtask(parent, u"サブタスク"_s);
        state.PauseTiming();
        rig.store->taskList().undo();
        state.ResumeTiming();
    }
}
BENCHMARK(opAddSubtask)->Unit(benchmark::kMillisecond);

void opToggleDone(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype index = rig.openTopLevel(kLarge / 2);
    for (auto _ : state)
        rig.store->taskList().toggleDone(rig.task(index).id);
}
BENCHMARK(opToggleDone)->Unit(benchmark::kMillisecond);

void opDeferAndRestore(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype index = rig.openTopLevel(kLarge / 2);
    for (auto _ : state) {
        if (rig.task(index).isDeferred)
            rig.store->taskList().restoreDeferredTask(rig.task(index).id);
        else
            rig.store->deferTask(rig.task(index).id, TaskQuadrant::urgentImportant);
    }
}
BENCHMARK(opDeferAndRestore)->Unit(benchmark::kMillisecond);

void opSetQuadrant(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype index = rig.openTopLevel(kLarge / 2);
    rig.store->deferTask(rig.task(index).id, TaskQuadrant::urgentImportant);
    for (auto _ : state) {
        const bool first = rig.task(index).quadrant == TaskQuadrant::urgentImportant;
        rig.store->taskList().setQuadrant(
            first ? TaskQuadrant::importantNotUrgent : TaskQuadrant::urgentImportant, rig.task(index).id);
    }
}
BENCHMARK(opSetQuadrant)->Unit(benchmark::kMillisecond);

void opSetActive(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype first = rig.openTopLevel(kLarge / 2);
    const qsizetype second = rig.openTopLevel(first + 1);
    bool flip = false;
    for (auto _ : state) {
        rig.store->taskList().setActive(rig.task(flip ? first : second).id);
        flip = !flip;
    }
}
BENCHMARK(opSetActive)->Unit(benchmark::kMillisecond);

void opToggleExpanded(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype index = 2; // the third task has a subtask
    for (auto _ : state)
        rig.store->taskList().toggleExpanded(rig.task(index).id);
}
BENCHMARK(opToggleExpanded)->Unit(benchmark::kMillisecond);

void opUpdateTaskTitle(benchmark::State &state)
{
    StoreRig rig(kLarge);
    bool flip = false;
    for (auto _ : state) {
        rig.store->taskList().updateTaskTitle(rig.task(kLarge / 2).id, flip ? u"名前 A"_s : u"名前 B"_s);
        flip = !flip;
    }
}
BENCHMARK(opUpdateTaskTitle)->Unit(benchmark::kMillisecond);

void opDeleteTask(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype index = rig.openTopLevel(kLarge / 2);
    for (auto _ : state) {
        rig.store->taskList().deleteTask(rig.task(index).id);
        state.PauseTiming();
        rig.store->taskList().undo();
        state.ResumeTiming();
    }
}
BENCHMARK(opDeleteTask)->Unit(benchmark::kMillisecond);

void opClearCompleted(benchmark::State &state)
{
    StoreRig rig(kLarge);
    for (auto _ : state) {
        rig.store->taskList().clearCompleted();
        state.PauseTiming();
        rig.store->taskList().undo();
        state.ResumeTiming();
    }
}
BENCHMARK(opClearCompleted)->Unit(benchmark::kMillisecond);

void opUndoRedo(benchmark::State &state)
{
    StoreRig rig(kLarge);
    rig.store->taskList().toggleDone(rig.task(rig.openTopLevel(kLarge / 2)).id);
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            rig.store->taskList().undo();
        else
            rig.store->taskList().redo();
        undo = !undo;
    }
}
BENCHMARK(opUndoRedo)->Unit(benchmark::kMillisecond);

// One live step of a drag: a family moved behind the next one and back.
void opMoveTask(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype first = rig.openTopLevel(kLarge / 2);
    const QUuid a = rig.task(first).id;
    const QUuid b = rig.task(rig.openTopLevel(first + 1)).id;
    bool flip = false;
    for (auto _ : state) {
        rig.store->taskList().moveTask(a, b, !flip);
        flip = !flip;
    }
}
BENCHMARK(opMoveTask)->Unit(benchmark::kMillisecond);

// The pointer resting over a row: the move changes nothing and writes nothing.
void opMoveTaskUnchanged(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype first = rig.openTopLevel(kLarge / 2);
    const QUuid a = rig.task(first).id;
    const QUuid b = rig.task(rig.openTopLevel(first + 1)).id;
    rig.store->taskList().moveTask(a, b, false);
    for (auto _ : state)
        rig.store->taskList().moveTask(a, b, false);
}
BENCHMARK(opMoveTaskUnchanged)->Unit(benchmark::kMillisecond);

// A whole drag: begin, one move, end with its undo step.
void opDrag(benchmark::State &state)
{
    StoreRig rig(kLarge);
    const qsizetype first = rig.openTopLevel(kLarge / 2);
    const QUuid a = rig.task(first).id;
    const QUuid b = rig.task(rig.openTopLevel(first + 1)).id;
    bool flip = false;
    for (auto _ : state) {
        rig.store->taskList().beginTaskReorder();
        rig.store->taskList().moveTask(a, b, !flip);
        rig.store->taskList().endTaskReorder();
        flip = !flip;
    }
}
BENCHMARK(opDrag)->Unit(benchmark::kMillisecond);

// ---- Memory of a full undo history ---------------------------------------------------------------------

// The heap that a full history of 50 recorded steps holds on top of the live list: 50 tasks added one after
// the other, as a user types them, then every step undone and redone (the redo side holds as much).
void undoHistoryMemory(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const TaskList tasks = makeTasks(count);
    for (auto _ : state) {
        state.PauseTiming();
        size_t afterAdds = 0;
        size_t afterUndo = 0;
        size_t before = 0;
        {
            FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                             {.persistent = false, .watchInbox = false});
            store.taskList().setTasks(tasks);
            malloc_trim(0);
            before = mallinfo2().uordblks;
            state.ResumeTiming();
            for (int step = 0; step < 50; ++step)
                store.addTask(u"新しいタスク "_s + QString::number(step));
            state.PauseTiming();
            afterAdds = mallinfo2().uordblks;
            while (store.taskList().canUndo())
                store.taskList().undo();
            afterUndo = mallinfo2().uordblks;
        }
        const auto megabytes = [before](size_t after) {
            return static_cast<double>(after > before ? after - before : 0) / 1e6;
        };
        state.counters["historyMB"] = megabytes(afterAdds);
        state.counters["allUndoneMB"] = megabytes(afterUndo);
        state.counters["perStepKB"] = megabytes(afterAdds) * 1000.0 / 50.0;
        state.ResumeTiming();
    }
    state.SetLabel(count >= 100000 ? "goal historyMB <= 60" : "goal historyMB <= 10");
}
BENCHMARK(undoHistoryMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// One task typed at 100,000 tasks, with its undo step and the save of the whole document to the settings
// file. The save's own goal is 80 ms; the rest of the change should cost next to nothing beside it.
void opAddTaskWithSaveAt100000(benchmark::State &state)
{
    StoreRig rig(100000);
    for (auto _ : state) {
        rig.store->addTask(u"新しいタスク"_s);
        state.PauseTiming();
        rig.store->taskList().undo();
        state.ResumeTiming();
    }
    state.SetLabel("goal <= 80 ms");
}
BENCHMARK(opAddTaskWithSaveAt100000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
