/*
 * Runs the task operations of a FocusStore on short text fixtures and checks the list, undo step,
 * status text, writes and NOW id that result. TaskFixture::parse() turns text into tasks, run()
 * maps an operation name to a store call, and describe() turns the list back into text. In that
 * text spaces separate tasks, >P names the parent, ! marks a done task, ~ a deferred one, + an
 * expanded one and @n its quadrant number. idOf() gives the id that parse() assigns to a title.
 * Each test builds its own StoreHarness, so no list or history carries over to the next.
 */
#include "DataRows.h"
#include "StoreHarness.h"
#include "StoreSettings.h"
#include "TaskFixture.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace Qt::StringLiterals;
using TaskFixture::describe;
using TaskFixture::idOf;
using TaskFixture::titleOf;

class TestTaskOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void nowIdAfterOperations_data();
    void nowIdAfterOperations();
    void addTaskTrimsAndPlacesAtTop();
    void addTaskThroughTheComposer();
    void composerTextSurvivesAMissingParent_data();
    void composerTextSurvivesAMissingParent();
    void completionDateFollowsDone();
    void deferringClearsTheComposerParent();
    void copyTakenBeforeAChangeDecidesNothing_data();
    void copyTakenBeforeAChangeDecidesNothing();

private:
    // Built with the test object, before the first slot runs, and kept until the last one has
    // finished.
    TestEnvironment m_environment;
};

namespace {

// Runs one named operation of the store on the task titled `target`; `argument` is a title or a quadrant
// number where the operation takes one.
void run(FocusStore &store, const QString &operation, const QString &target, const QString &argument)
{
    // Looked up by title on each call, so it reflects the list at that moment. For the row with
    // the missing task, the id that comes back must match nothing in the list.
    const TaskItem task = TaskFixture::find(store.taskList().tasks(), target);
    // Evaluated only in the branches that need a quadrant, since the argument can also be a title.
    // Numbers start at 1, so "1" reads index 0, and value() gives a default when the index is out
    // of range.
    const auto quadrant = [&] {
        return TaskQuadrants::allCases().value(argument.toInt() - 1);
    };
    // The addSubtask branch passes idOf(target) and not task.id, so a title that is not in the
    // list still gives a definite parent id for the missing parent row.
    if (operation == u"add"_s)
        store.addTask(argument);
    else if (operation == u"addSubtask"_s)
        store.taskList().addSubtask(idOf(target), argument);
    else if (operation == u"defer"_s)
        store.deferTask(task.id, quadrant());
    else if (operation == u"restore"_s)
        store.taskList().restoreDeferredTask(task.id);
    else if (operation == u"quadrant"_s)
        store.taskList().setQuadrant(quadrant(), task.id);
    else if (operation == u"done"_s)
        store.taskList().toggleDone(task.id);
    else if (operation == u"active"_s)
        store.taskList().setActive(task.id);
    else if (operation == u"expand"_s)
        store.taskList().toggleExpanded(task.id);
    else if (operation == u"rename"_s)
        store.taskList().updateTaskTitle(task.id, argument);
    else if (operation == u"delete"_s)
        store.taskList().deleteTask(task.id);
    else if (operation == u"clear"_s)
        store.taskList().clearCompleted();
    else
        QFAIL("unknown operation");
}

} // namespace

// An empty step means that no undo step is recorded, and operations() chooses its further checks
// by that. It also makes A the NOW task beforehand, which the rows about NOW depend on.
void TestTaskOperations::operations_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("status");

    // Changes: the list afterwards, the undo step and the status text.
    addDataRow("subtask goes behind the existing ones and expands the parent", "P a>P b>P C", "addSubtask",
               "P", "c", "P+ a>P b>P c>P C", "サブタスクを追加", "");
    // The new subtask takes ~ and @2 from P, so a family is not split between the open and the
    // deferred tasks.
    addDataRow("subtask of a deferred parent shares its deferral and quadrant", "P~@2 a>P~@2", "addSubtask",
               "P", "b", "P~+@2 a>P~@2 b>P~@2", "サブタスクを追加", "");
    // Marks after a parent name belong to the subtask: in a1>A! it is a1 that is done. It is
    // deferred with A and stays done.
    addDataRow("defer moves the family, done subtask included", "A a1>A! B", "defer", "A", "1",
               "A~@1 a1>A!~@1 B", "あとでやるに移動", "あとでやるへ移動しました");
    // Only ~ goes away. The quadrant @1 stays on the whole family after the restore.
    addDataRow("restore brings the family back in its quadrant", "A~@1 a1>A!~@1 B", "restore", "A", "",
               "A@1 a1>A!@1 B", "TODOに戻す", "TODOに戻しました");
    addDataRow("quadrant of a deferred family", "A~ a1>A~", "quadrant", "A", "1", "A~@1 a1>A~@1",
               "4象限を変更", "緊急 × 重要へ移動しました");
    addDataRow("quadrant 3 title", "A~", "quadrant", "A", "3", "A~@3", "4象限を変更",
               "緊急 × 重要ではないへ移動しました");
    // Completing does not spread to the subtasks, unlike deferring and deleting. That is how an
    // open child can end up under a done parent, the case the clear row deals with.
    addDataRow("complete leaves the subtasks open", "A a1>A", "done", "A", "", "A! a1>A", "完了", "");
    addDataRow("reopen", "A!", "done", "A", "", "A", "未完了に戻す", "");
    addDataRow("complete a deferred task", "A~", "done", "A", "", "A!~", "完了", "");
    // This changes the list and is written, yet offers no undo. The branch for an empty step in
    // operations() allows for that.
    addDataRow("expand without an undo step", "A a1>A", "expand", "A", "", "A+ a1>A", "", "");
    addDataRow("rename trims", "A", "rename", "A", " Z \n", "Z", "名前を変更", "");
    addDataRow("delete a parent with its subtasks", "A a1>A a2>A B", "delete", "A", "", "B", "削除",
               "削除しました");
    addDataRow("delete a subtask alone", "A a1>A a2>A", "delete", "a1", "", "A a2>A", "削除", "削除しました");
    // P and p2 are done and go, which gives the count of 2 in the status. The open p1 stays and
    // loses its parent link, which would otherwise point at a task that is gone.
    addDataRow("clear: an open child of a done parent stays in place as top-level", "P! p1>P p2>P! Q",
               "clear", "", "", "p1 Q", "完了済みを削除", "完了済み2件を削除しました");
    // The list text is the same before and after, since it does not show NOW. The recorded step is
    // what tells this row from a refused one.
    addDataRow("set as NOW", "A B", "active", "B", "", "A B", "NOWを変更", "");

    // Refused input: nothing changes, no step, no text.
    addDataRow("blank title", "A", "add", "", " \n\t ", "A", "", "");
    addDataRow("blank subtask title", "A", "addSubtask", "A", " ", "A", "", "");
    addDataRow("subtask under a missing parent", "A", "addSubtask", "X", "x", "A", "", "");
    addDataRow("defer a subtask", "A a1>A", "defer", "a1", "1", "A a1>A", "", "");
    addDataRow("defer a done task", "A!", "defer", "A", "1", "A!", "", "");
    // Deferring again is not a way to change the quadrant: the 2 is ignored and A keeps what it
    // had.
    addDataRow("defer a deferred task", "A~", "defer", "A", "2", "A~", "", "");
    addDataRow("restore a task that is not deferred", "A", "restore", "A", "", "A", "", "");
    addDataRow("restore a subtask", "A~ a1>A~", "restore", "a1", "", "A~ a1>A~", "", "");
    addDataRow("quadrant unchanged", "A~@2", "quadrant", "A", "2", "A~@2", "", "");
    // The counterpart of the deferred family above: a task that is not deferred takes no quadrant
    // from this call.
    addDataRow("quadrant of an open task", "A", "quadrant", "A", "1", "A", "", "");
    addDataRow("NOW: a done task", "A B!", "active", "B", "", "A B!", "", "");
    addDataRow("NOW: a deferred task", "A B~", "active", "B", "", "A B~", "", "");
    // A counts as the current one because operations() sets it before the operation runs.
    addDataRow("NOW: the current one", "A B", "active", "A", "", "A B", "", "");
    addDataRow("expand without subtasks", "A", "expand", "A", "", "A", "", "");
    // The title is trimmed before it is compared, so " A " equals A and counts as no change.
    addDataRow("rename to the same title", "A", "rename", "A", " A ", "A", "", "");
    addDataRow("rename to blanks", "A", "rename", "A", " ", "A", "", "");
    addDataRow("clear with nothing done", "A a1>A", "clear", "", "", "A a1>A", "", "");
    addDataRow("missing task", "A", "done", "X", "", "A", "", "");
}

void TestTaskOperations::operations()
{
    QFETCH(QString, tasks);
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(QString, argument);
    QFETCH(QString, step);

    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(tasks));
    harness->taskList().setActiveTaskID(idOf(u"A"_s));
    // Read after the setup, so the comparisons below count only the writes of the operation
    // itself.
    const int writes = harness.storage.writeCount;

    // An unknown operation name fails the row inside run(), but QFAIL returns only from there, so
    // the checks below still execute.
    run(harness.store(), operation, target, argument);

    QTEST(describe(harness->taskList().tasks()), "after");
    QTEST(harness->sortStatus(), "status");
    // The setup calls record no step, so this answers for the operation alone.
    QCOMPARE(harness->taskList().canUndo(), !step.isEmpty());
    if (step.isEmpty()) {
        // Refused input writes nothing; only expanding changes the list without a step.
        QCOMPARE(harness.storage.writeCount > writes, describe(harness->taskList().tasks()) != tasks);
        return;
    }
    // However many properties the operation sets, the document is written once.
    QCOMPARE(harness.storage.writeCount, writes + 1);
    // The step takes the list back to where it was, under its own name.
    harness->taskList().undo();
    // The text covers parent links and marks as well as order. After undoing the clear row, for
    // example, p1 has to be back under P.
    QCOMPARE(describe(harness->taskList().tasks()), tasks);
    // The status after an undo is the step name plus a fixed ending, so the step 完了 gives
    // 完了を元に戻しました.
    QCOMPARE(harness->sortStatus(), step + u"を元に戻しました"_s);
}

// The stored column is the title whose id is set as NOW beforehand. The now column is the title
// that activeTaskID() leads to afterwards, with - for none.
void TestTaskOperations::nowIdAfterOperations_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("now");

    // The search starts behind the task that leaves and skips done ones, so it passes B and stops
    // at C.
    addDataRow("defer NOW: the next open task behind it", "A B! C", "A", "defer", "A", "C");
    // Nothing follows C, so the search goes round to the start and finds A.
    addDataRow("defer NOW at the end: wraps to the start", "A B! C", "C", "defer", "C", "A");
    addDataRow("defer the only task: none", "A", "A", "defer", "A", "-");
    // The NOW task a1 is deferred along with its parent although it is not the target, so the
    // search has to pass the whole family.
    addDataRow("defer the family of a NOW subtask", "A a1>A B", "a1", "defer", "A", "B");
    addDataRow("defer another task: kept", "A B", "A", "defer", "B", "A");
    addDataRow("complete NOW", "A B C", "B", "done", "B", "C");
    addDataRow("complete NOW, last open", "A B", "B", "done", "B", "A");
    addDataRow("complete another task: kept", "A B", "B", "done", "A", "B");
    addDataRow("reopen never moves it", "A B!", "A", "done", "B", "A");
    addDataRow("delete NOW", "A B C", "B", "delete", "B", "C");
    // The stored id belongs to X, which is done and cannot be NOW, so A stands in as the first
    // open task. Deleting A must lead on to B and not back to X.
    addDataRow("delete the task the rule shows", "X! A B", "X", "delete", "A", "B");
    addDataRow("delete the parent of NOW", "A a1>A B", "a1", "delete", "A", "B");
    addDataRow("delete the only task", "A", "A", "delete", "A", "-");
    addDataRow("delete another task: kept", "A B", "B", "delete", "A", "B");
    // Clearing searches from the start of the list, unlike completing, deferring and deleting: A
    // is chosen here although C follows B.
    addDataRow("clear a done NOW: first open from the start", "A B! C", "B", "clear", "", "A");
    addDataRow("clear with an open NOW: kept", "A! B C", "C", "clear", "", "C");
    addDataRow("NOW may be a subtask", "A a1>A", "A", "active", "a1", "a1");
    addDataRow("restore keeps it", "A B~", "A", "restore", "B", "A");
}

void TestTaskOperations::nowIdAfterOperations()
{
    QFETCH(QString, tasks);
    QFETCH(QString, stored);
    QFETCH(QString, operation);
    QFETCH(QString, target);

    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(tasks));
    harness->taskList().setActiveTaskID(idOf(stored));

    // The 1 is the quadrant for defer. The other operations in this table do not use the argument.
    run(harness.store(), operation, target, u"1"_s);

    QTEST(titleOf(harness->taskList().activeTaskID()), "now");
}

void TestTaskOperations::addTaskTrimsAndPlacesAtTop()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A"_s));

    harness->addTask(u"  Write\n"_s);
    QCOMPARE(harness->taskList().tasks().first().title, u"Write"_s);
    // The store takes its time from the harness clock, so the creation date can be compared
    // exactly.
    QCOMPARE(harness->taskList().tasks().first().createdAt, harness.clock.now());
    QVERIFY(harness->taskList().tasks().first().isTopLevel());
    // No stored NOW id: the new task takes it.
    QCOMPARE(harness->taskList().activeTaskID(), harness->taskList().tasks().first().id);

    harness->addTask(u"Read"_s);
    // The list is now Read, Write, A. A plain add leaves NOW on Write, which has moved to index 1.
    QCOMPARE(harness->taskList().activeTaskID(), harness->taskList().tasks().at(1).id);

    // The second argument makes the new task NOW, even though Write still holds it.
    harness->addTask(u"Now"_s, true);
    QCOMPARE(harness->taskList().activeTaskID(), harness->taskList().tasks().first().id);
    QCOMPARE(describe(harness->taskList().tasks()), u"Now Read Write A"_s);
}

void TestTaskOperations::addTaskThroughTheComposer()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"B P a>P b>P"_s));
    harness->taskList().setActiveTaskID(idOf(u"B"_s));
    // From here until the composer parent is cleared, addTask() creates subtasks of P instead of
    // top-level tasks.
    harness->beginAddSubtask(TaskFixture::find(harness->taskList().tasks(), u"P"_s).id);

    harness->addTask(u" c "_s, true);

    QCOMPARE(describe(harness->taskList().tasks()), u"B P+ a>P b>P c>P"_s);
    QCOMPARE(harness->subtaskComposerParentID(), std::nullopt);
    // The true passed to addTask() has no effect on a subtask, so NOW stays on B.
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"B"_s);
    harness->taskList().undo();
    QCOMPARE(harness->sortStatus(), u"サブタスクを追加を元に戻しました"_s);
}

void TestTaskOperations::composerTextSurvivesAMissingParent_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("after");

    addDataRow("parent deleted", "delete", "typed B");
    addDataRow("parent cleared as done", "clear", "typed B");
    // P still exists here but is deferred. The addSubtask operation accepts a deferred parent, so
    // making a top-level task instead is addTask()'s own choice.
    addDataRow("parent deferred again by an undo", "undo", "typed P~ B");
}

void TestTaskOperations::composerTextSurvivesAMissingParent()
{
    QFETCH(QString, operation);
    StoreHarness harness(false);
    // The undo case begins with P deferred, because restoring it supplies the step that undo()
    // takes back later.
    harness->taskList().setTasks(TaskFixture::parse(operation == u"undo"_s ? u"P~ B"_s : u"P B"_s));
    if (operation == u"undo"_s)
        harness->taskList().restoreDeferredTask(TaskFixture::find(harness->taskList().tasks(), u"P"_s).id);
    harness->beginAddSubtask(TaskFixture::find(harness->taskList().tasks(), u"P"_s).id);
    const TaskItem parent = TaskFixture::find(harness->taskList().tasks(), u"P"_s);
    if (operation == u"delete"_s) {
        harness->taskList().deleteTask(parent.id);
    } else if (operation == u"clear"_s) {
        // P has to be done first, since clearCompleted() leaves open tasks alone.
        harness->taskList().toggleDone(parent.id);
        harness->taskList().clearCompleted();
    } else {
        harness->taskList().undo();
    }
    // The composer still points at P after the change. It is the next addTask() that finds the
    // parent unusable, adds the text at the top of the list and clears the composer.
    QCOMPARE(harness->subtaskComposerParentID(), idOf(u"P"_s));

    harness->addTask(u"typed"_s);

    // beginAddSubtask() expands the parent, which does not matter here, so the + mark is dropped
    // before comparing.
    QTEST(describe(harness->taskList().tasks()).remove(u'+'), "after");
    QCOMPARE(harness->subtaskComposerParentID(), std::nullopt);
}

void TestTaskOperations::completionDateFollowsDone()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A"_s));
    harness->taskList().toggleDone(harness->taskList().tasks().first().id);
    QCOMPARE(harness->taskList().tasks().first().completedAt, harness.clock.now());
    harness->taskList().toggleDone(harness->taskList().tasks().first().id);
    // Reopening has to remove the date, or an open task would carry a completion time.
    QCOMPARE(harness->taskList().tasks().first().completedAt, std::nullopt);

    // Undoing a completion brings back the task as it was, without a date.
    harness->taskList().toggleDone(harness->taskList().tasks().first().id);
    harness->taskList().undo();
    QVERIFY(!harness->taskList().tasks().first().isDone);
    QCOMPARE(harness->taskList().tasks().first().completedAt, std::nullopt);
}

void TestTaskOperations::deferringClearsTheComposerParent()
{
    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(u"A B"_s));
    // Closed beforehand so that the check below proves that deferTask() opens the section.
    harness->settings().setIsDeferredSectionExpanded(false);
    harness->beginAddSubtask(harness->taskList().tasks().first().id);

    harness->deferTask(harness->taskList().tasks().first().id, TaskQuadrant::urgentImportant);

    QCOMPARE(harness->subtaskComposerParentID(), std::nullopt);
    QVERIFY(harness->settings().isDeferredSectionExpanded());
    // The id of a task that is gone changes nothing.
    harness->taskList().restoreDeferredTask(idOf(u"X"_s));
    harness->taskList().setQuadrant(TaskQuadrant::urgentNotImportant, idOf(u"Y"_s));
    harness->deferTask(idOf(u"Z"_s), TaskQuadrant::urgentImportant);
    // This undo has to reach the deferral: had one of the three calls above recorded a step, A
    // would still be deferred. The + was set by beginAddSubtask() before that step, so it survives
    // the undo.
    harness->taskList().undo();
    QCOMPARE(describe(harness->taskList().tasks()), u"A+ B"_s);
}

// The argument goes to the first operation only. The second one has its quadrant written out in
// the test.
void TestTaskOperations::copyTakenBeforeAChangeDecidesNothing_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("after");

    // A view took its copy of A, then the list changed; the second operation runs with what that copy
    // held and is judged on the list as it is now.
    addDataRow("defer after completing", "A B", "done", "defer", "1", "A! B");
    // A is no longer deferred after the restore, so the quadrant change is refused and @1 stays,
    // although the copy still shows a deferred task.
    addDataRow("quadrant after restoring", "A~@1 B", "restore", "quadrant", "2", "A@1 B");
    addDataRow("restore after restoring", "A~@1 B", "restore", "restore", "", "A@1 B");
    addDataRow("NOW after deferring", "A B", "defer", "active", "1", "A~@1 B");
}

void TestTaskOperations::copyTakenBeforeAChangeDecidesNothing()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, argument);
    QFETCH(QString, tasks);

    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(tasks));
    harness->taskList().setActiveTaskID(idOf(u"B"_s));
    // A copy by value, which goes on showing A as it was while the list moves on. Only its id
    // reaches the second operation, so the store has to judge by its own task.
    const TaskItem copy = TaskFixture::find(harness->taskList().tasks(), u"A"_s);
    run(harness.store(), first, u"A"_s, argument);
    // Taken between the two operations, so a change that the second one makes to the saved
    // document shows up even where the list text would not reveal it.
    const QByteArray saved = harness.document();

    const QUuid id = copy.id;
    if (second == u"defer"_s)
        harness->deferTask(id, TaskQuadrant::urgentImportant);
    else if (second == u"quadrant"_s)
        harness->taskList().setQuadrant(TaskQuadrant::importantNotUrgent, id);
    else if (second == u"restore"_s)
        harness->taskList().restoreDeferredTask(id);
    else if (second == u"active"_s)
        harness->taskList().setActive(id);

    QTEST(describe(harness->taskList().tasks()), "after");
    QCOMPARE(harness.document(), saved);
    // B was NOW from the start and neither operation may move it. In the last row this is what
    // shows that the deferred A was refused.
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"B"_s);
    // Only the first operation is a step.
    harness->taskList().undo();
    // One undo empties the history, so the refused second operation left no step of its own.
    QVERIFY(!harness->taskList().canUndo());
    QCOMPARE(describe(harness->taskList().tasks()), tasks);
}

QTEST_GUILESS_MAIN(TestTaskOperations)
#include "TestTaskOperations.moc"
