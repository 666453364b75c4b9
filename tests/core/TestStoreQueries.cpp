/*
 * Checks what the store derives from a task list, plus the small state changes behind the task
 * composer and ghost mode. Each test builds its own StoreHarness; the list tests load a list
 * parsed from a short string and compare most answers in the same notation. Expected values sit in
 * the data functions, where an empty cell can stand for no task or no id. Tests that watch storage
 * take the write count after their setup, so only the step under test is measured.
 */
#include "CapturingLogSink.h"
#include "DataRows.h"
#include "StoreHarness.h"
#include "StoreSettings.h"
#include "TaskFixture.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using TaskFixture::describe;
using TaskFixture::idOf;

class TestStoreQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nowRule_data();
    void nowRule();
    void listQueries_data();
    void listQueries();
    void completedTodayCountsFromLocalMidnight();
    void beginAddSubtask_data();
    void beginAddSubtask();
    void requestTodoInputLeavesSubtaskMode();
    void exitGhostModeLogsOnce();

private:
    // One environment serves the whole run, while the stores are local to each test.
    TestEnvironment m_environment;
};

namespace {

std::optional<QUuid> idOrNone(const QString &title)
{
    return title.isEmpty() ? std::nullopt : std::optional<QUuid>(idOf(title));
}

} // namespace

// The stored task is the current one as long as it is in the list and neither done nor deferred.
// Otherwise the first open task in list order takes over, subtasks included.
void TestStoreQueries::nowRule_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("now");

    addDataRow("stored open task wins over earlier ones", "A B C", "B", "B");
    addDataRow("stored subtask", "A B b1>B", "b1", "b1");
    addDataRow("stored done task", "A B! C", "B", "A");
    addDataRow("stored deferred task", "A~ B~ C", "B", "C");
    addDataRow("stored id not in the list", "A B", "X", "A");
    // p1 is open and stands before Q, so it wins even though its parent is done.
    addDataRow("no stored id, open subtask of a done parent", "P! p1>P Q", "", "p1");
    addDataRow("everything done or deferred", "A! B~", "A", "");
    addDataRow("empty list", "", "", "");
}

void TestStoreQueries::nowRule()
{
    QFETCH(QString, tasks);
    QFETCH(QString, stored);
    QFETCH(QString, now);

    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(tasks));
    harness->taskList().setActiveTaskID(idOrNone(stored));

    const std::optional<TaskItem> active = harness->taskList().activeTask();
    // No active task is compared as an empty title, which matches the empty cell in the data.
    QCOMPARE(active ? active->title : QString(), now);
    // The rule only reads: a stale stored id stays until an operation replaces it.
    QCOMPARE(harness->taskList().activeTaskID(), idOrNone(stored));
}

void TestStoreQueries::listQueries_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<int>("open");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("deferred");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("topLevel");
    QTest::addColumn<QString>("childrenOfA");

    // Only A and B are open top-level tasks, hence 2. The done a2 shows under the expanded A, the
    // deferred a3 does not, and b1 is hidden because B is collapsed. E is both done and deferred
    // and counts as completed, not as deferred. The children of A are returned whatever their
    // state.
    addDataRow("families in every state", "A+ a1>A a2>A! a3>A~ B b1>B C! c1>C D~ d1>D~ E!~", 2,
               "A+ a1>A a2>A! B", "D~", "C! E!~", "A+ B C! D~ E!~", "a1>A a2>A! a3>A~");
    addDataRow("collapsed parent hides its subtasks", "A a1>A B+ b1>B", 2, "A B+ b1>B", "", "", "A B+",
               "a1>A");
    addDataRow("subtasks of a done or deferred parent never show", "A!+ a1>A B~+ b1>B~", 0, "", "B~+", "A!+",
               "A!+ B~+", "a1>A");
}

void TestStoreQueries::listQueries()
{
    QFETCH(QString, tasks);
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(tasks));

    QTEST(harness->taskList().openTaskCount(), "open");
    QTEST(describe(harness->taskList().visibleTasks()), "visible");
    QTEST(describe(harness->taskList().deferredTasks()), "deferred");
    QTEST(describe(harness->taskList().completedTasks()), "completed");
    QTEST(describe(harness->taskList().topLevelTasks()), "topLevel");
    QTEST(describe(harness->taskList().childTasks(idOf(u"A"_s))), "childrenOfA");
}

void TestStoreQueries::completedTodayCountsFromLocalMidnight()
{
    StoreHarness harness(false);
    // Taken from the harness clock, so the dates below stay tied to the day the store is given.
    const QDateTime midnight = harness.clock.now().date().startOfDay();
    TaskList tasks = TaskFixture::parse(u"A! B! C! c1>C! D!"_s);
    tasks[0].completedAt = midnight;               // counts: exactly at the start of the day
    tasks[1].completedAt = midnight.addSecs(-1);   // yesterday
    tasks[2].completedAt = midnight.addSecs(3600); // counts
    tasks[3].completedAt = midnight.addSecs(7200); // counts: a subtask
    tasks[4].completedAt.reset();                  // done without a date
    harness->taskList().setTasks(tasks);

    QCOMPARE(harness->taskList().completedTodayCount(), 3);
}

void TestStoreQueries::beginAddSubtask_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("after");

    addDataRow("collapsed top-level task", "A a1>A B", "A", true, "A+ a1>A B");
    addDataRow("already expanded", "A+ a1>A", "A", true, "A+ a1>A");
    // Being done does not rule a parent out, whereas being deferred does, as the last row shows.
    addDataRow("done top-level task", "A!", "A", true, "A!+");
    addDataRow("subtask", "A a1>A", "a1", false, "A a1>A");
    addDataRow("deferred task", "A~", "A", false, "A~");
}

void TestStoreQueries::beginAddSubtask()
{
    QFETCH(QString, tasks);
    QFETCH(QString, target);
    QFETCH(bool, accepted);

    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(tasks));
    // Hidden at first, so that an accepted call can be seen to show the list and a refused one to
    // leave it hidden.
    harness->settings().setIsTodoListHidden(true);
    const int writes = harness.storage.writeCount;

    harness->beginAddSubtask(TaskFixture::find(harness->taskList().tasks(), target).id);

    QTEST(describe(harness->taskList().tasks()), "after");
    QCOMPARE(harness->composerFocusToken(), accepted ? 1 : 0);
    QCOMPARE(harness->settings().isTodoListHidden(), !accepted);
    QCOMPARE(harness->subtaskComposerParentID(), accepted ? idOrNone(target) : std::nullopt);
    QCOMPARE(harness.storage.writeCount > writes, accepted);
    // Expanding the parent changes the list but is not an undo step.
    QVERIFY(!harness->taskList().canUndo());
}

void TestStoreQueries::requestTodoInputLeavesSubtaskMode()
{
    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(u"A"_s));
    harness->beginAddSubtask(harness->taskList().tasks().first().id);
    const int writes = harness.storage.writeCount;

    harness->requestTodoInput();

    QCOMPARE(harness->subtaskComposerParentID(), std::nullopt);
    // beginAddSubtask() raised the token to 1 and this request raises it again.
    QCOMPARE(harness->composerFocusToken(), 2);
    // Showing the list writes the document although it was already shown.
    QCOMPARE(harness.storage.writeCount, writes + 1);
}

void TestStoreQueries::exitGhostModeLogsOnce()
{
    CapturingLogSink log;
    StoreHarness harness(false);
    harness->settings().setIsGhostMode(true);
    // Attached after ghost mode is switched on, so the count covers only the exit.
    QSignalSpy changes(&harness.store().settings(), &StoreSettings::isGhostModeChanged);

    harness->exitGhostMode();
    // The mode is already off here, so this call must neither signal nor log.
    harness->exitGhostMode();

    QVERIFY(!harness->settings().isGhostMode());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(log.messages(u"ui"_s), QList<QString>{u"exited ghost mode"_s});
}

QTEST_GUILESS_MAIN(TestStoreQueries)
#include "TestStoreQueries.moc"
