/*
 * Checks the undo and redo history, the timed offer to undo a deletion, and reordering by drag. An
 * ordinary operation records its step at once. A drag runs from beginTaskReorder() to
 * endTaskReorder(): its moves change the list as they come, and the end records them as one step,
 * while cancelTaskReorder() returns to the start instead. History, offer, status text and drag
 * state belong to the store of each test's own StoreHarness, so the tests do not depend on their
 * order. Lists use the fixture text, with > before a parent, ! for done and ~ for deferred.
 */
#include "DataRows.h"
#include "StoreHarness.h"
#include "TaskFixture.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using TaskFixture::describe;
using TaskFixture::idOf;
using TaskFixture::titleOf;

class TestUndoAndReorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyKeepsTheNewest50();
    void newStepEmptiesRedo();
    void emptyHistoriesDoNothing();
    void undoThenRedoRestoresTheResult();
    void deleteOfferAndItsClearing();
    void takingTheOfferRestoresTheFamily();
    void clearingTakesDirectTextsWithIt();
    void moves_data();
    void moves();
    void dragIsOneStep();
    void dragBackToTheStartRecordsNothing();
    void cancelRestoresTheStart();
    void secondBeginKeepsTheFirstStart();
    void endAndCancelWithoutBegin();
    void endedDragIsNotCancelledLater();
    void staleDragStartsAfresh();

private:
    // Lives as long as the test object, so it is in place for each store built below.
    TestEnvironment m_environment;
};

void TestUndoAndReorder::historyKeepsTheNewest50()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"t0"_s));
    // 51 renames make 51 steps, one more than the history holds. The oldest, from t0 to t1, drops
    // out, so 50 undos end at t1 and t0 is out of reach.
    for (int i = 1; i <= 51; ++i)
        harness->taskList().updateTaskTitle(harness->taskList().tasks().first().id,
                                            u"t"_s + QString::number(i));

    int undone = 0;
    // Runs until canUndo() turns false, so the limit is measured and not assumed.
    while (harness->taskList().canUndo()) {
        harness->taskList().undo();
        ++undone;
    }
    QCOMPARE(undone, 50);
    QCOMPARE(harness->taskList().tasks().first().title, u"t1"_s);
    // The redo side is not capped.
    int redone = 0;
    while (harness->taskList().canRedo()) {
        harness->taskList().redo();
        ++redone;
    }
    QCOMPARE(redone, 50);
    QCOMPARE(harness->taskList().tasks().first().title, u"t51"_s);
}

void TestUndoAndReorder::newStepEmptiesRedo()
{
    StoreHarness harness(false);
    harness->addTask(u"A"_s);
    harness->addTask(u"B"_s);
    harness->taskList().undo();
    QVERIFY(harness->taskList().canRedo());

    harness->addTask(u"C"_s);
    // The undone step for B belonged to a list without C, so recording C discards it.
    QVERIFY(!harness->taskList().canRedo());
    // With nothing left to redo, this call must not bring B back.
    harness->taskList().redo();
    QCOMPARE(describe(harness->taskList().tasks()), u"C A"_s);
}

void TestUndoAndReorder::emptyHistoriesDoNothing()
{
    StoreHarness harness;
    const TaskList before = harness->taskList().tasks();
    QSignalSpy changes(&harness.store(), &FocusStore::storeChanged);

    harness->taskList().undo();
    harness->taskList().redo();

    QCOMPARE(harness->taskList().tasks(), before);
    QCOMPARE(harness->sortStatus(), QString());
    QCOMPARE(changes.count(), 0);
    // Nothing was set up through setTasks(), so zero holds for the whole life of this store.
    QCOMPARE(harness.storage.writeCount, 0);
}

void TestUndoAndReorder::undoThenRedoRestoresTheResult()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A B C"_s));
    harness->taskList().setActiveTaskID(idOf(u"A"_s));
    harness->taskList().toggleDone(TaskFixture::find(harness->taskList().tasks(), u"A"_s).id);
    // Whole tasks are kept and not their text, so the redo also has to give back fields that the
    // text does not show, such as completedAt.
    const TaskList after = harness->taskList().tasks();
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"B"_s);

    harness->taskList().undo();
    QCOMPARE(describe(harness->taskList().tasks()), u"A B C"_s);
    // A step covers the NOW id as well as the list: completing A moved it to B, undo returns it to
    // A, and redo moves it to B again.
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"A"_s);
    QCOMPARE(harness->sortStatus(), u"完了を元に戻しました"_s);

    harness->taskList().redo();
    QCOMPARE(harness->taskList().tasks(), after);
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"B"_s);
    QCOMPARE(harness->sortStatus(), u"完了をやり直しました"_s);
}

void TestUndoAndReorder::deleteOfferAndItsClearing()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A a1>A B"_s));
    const TaskList before = harness->taskList().tasks();

    harness->taskList().deleteTask(before.first().id);
    QCOMPARE(harness->sortStatus(), u"削除しました"_s);
    QVERIFY(harness->taskList().pendingUndo());
    // The offer holds the complete list from before the deletion, with a1 and the original order.
    QCOMPARE(harness->taskList().pendingUndo()->tasks, before);

    // The timer is found by its object name, so that name has to stay the same in the store;
    // otherwise findChild() returns null. The interval is in milliseconds.
    QCOMPARE(harness->findChild<QTimer *>(u"statusClearTimer"_s)->interval(), 6000);

    // A later flash within the six seconds restarts them; the offer lives on with it.
    harness->flashStatus(u"休憩タイマーをセットしました"_s);
    QVERIFY(harness->taskList().pendingUndo());
    // Runs the scheduled clearing without waiting for it. The result tells whether one was
    // pending, which is why the second call below returns false.
    QVERIFY(harness.fireStatusClearing());
    QCOMPARE(harness->sortStatus(), QString());
    QCOMPARE(harness->taskList().pendingUndo(), std::nullopt);
    QVERIFY(!harness.fireStatusClearing());
    // The step itself stays in the history.
    QVERIFY(harness->taskList().canUndo());
}

void TestUndoAndReorder::takingTheOfferRestoresTheFamily()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A a1>A a2>A B"_s));
    harness->taskList().setActiveTaskID(idOf(u"a1"_s));
    harness->taskList().deleteTask(harness->taskList().tasks().first().id);
    // The NOW task a1 was deleted along with A, so NOW went to B, the next open task behind the
    // family.
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"B"_s);

    harness->taskList().undo();

    QCOMPARE(describe(harness->taskList().tasks()), u"A a1>A a2>A B"_s);
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"a1"_s);
    QCOMPARE(harness->sortStatus(), u"削除を元に戻しました"_s);
    // The ordinary undo() also withdraws the offer, so the same deletion is not offered for
    // undoing a second time.
    QCOMPARE(harness->taskList().pendingUndo(), std::nullopt);
}

void TestUndoAndReorder::clearingTakesDirectTextsWithIt()
{
    StoreHarness harness(false);
    harness->flashStatus(u"first"_s);
    // Replaces the text but leaves the clearing scheduled by flashStatus() in place, so the newer
    // text is what gets removed.
    harness->setSortStatus(u"整列中..."_s);

    QVERIFY(harness.fireStatusClearing());
    QCOMPARE(harness->sortStatus(), QString());

    // A direct text on its own schedules nothing.
    harness->setSortStatus(u"整列中..."_s);
    QVERIFY(!harness.fireStatusClearing());
    QCOMPARE(harness->sortStatus(), u"整列中..."_s);
}

// Where the after column equals the tasks column, the move is refused or has no effect, and
// moves() expects no write.
void TestUndoAndReorder::moves_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("placeAfter");
    QTest::addColumn<QString>("after");

    const QString families = u"A a1>A B b1>B C"_s;
    addDataRow("C before A", families, "C", "A", false, "C A a1>A B b1>B");
    // Behind a parent means behind its last subtask: A lands after b1, not between B and b1, and
    // brings a1 along.
    addDataRow("A behind B's family", families, "A", "B", true, "B b1>B A a1>A C");
    addDataRow("A behind the last family", families, "A", "C", true, "B b1>B C A a1>A");
    // B's family already stands directly before C, so this valid move changes nothing.
    addDataRow("B before C", families, "B", "C", false, "A a1>A B b1>B C");
    addDataRow("a done task moves", "A B!", "B", "A", false, "B! A");
    addDataRow("onto itself", families, "A", "A", true, families);
    // Subtasks and deferred tasks can neither be dragged nor serve as a target, as this row and
    // the next three show.
    addDataRow("subtask dragged", families, "a1", "C", true, families);
    addDataRow("subtask as target", families, "C", "b1", false, families);
    addDataRow("deferred dragged", "A B~ C", "B", "A", false, "A B~ C");
    addDataRow("deferred target", "A B~ C", "C", "B", false, "A B~ C");
    addDataRow("missing task", families, "X", "A", false, families);
}

void TestUndoAndReorder::moves()
{
    QFETCH(QString, tasks);
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, placeAfter);
    QFETCH(QString, after);

    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(tasks));
    const int writes = harness.storage.writeCount;

    // No beginTaskReorder() comes first, so this is a plain move that takes effect but records no
    // undo step.
    harness->taskList().moveTask(idOf(dragged), idOf(target), placeAfter);

    QCOMPARE(describe(harness->taskList().tasks()), after);
    QVERIFY(!harness->taskList().canUndo());
    // A move that changes nothing writes nothing.
    QCOMPARE(harness.storage.writeCount, writes + (after == tasks ? 0 : 1));
}

void TestUndoAndReorder::dragIsOneStep()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A a1>A B C"_s));

    harness->taskList().beginTaskReorder();
    // The three moves lead from A a1 B C through B A a1 C and B C A a1 to C B A a1.
    harness->taskList().moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    harness->taskList().moveTask(idOf(u"A"_s), idOf(u"C"_s), true);
    harness->taskList().moveTask(idOf(u"C"_s), idOf(u"B"_s), false);
    QVERIFY(!harness->taskList().canUndo());
    // Attached after the moves, so the one signal counted below belongs to the end of the drag.
    QSignalSpy changes(&harness.store(), &FocusStore::storeChanged);
    harness->taskList().endTaskReorder();

    QCOMPARE(describe(harness->taskList().tasks()), u"C B A a1>A"_s);
    QCOMPARE(changes.count(), 1);
    QVERIFY(harness->taskList().canUndo());
    // A single undo has to pass over all three moves and return to the list from before the drag.
    harness->taskList().undo();
    QCOMPARE(describe(harness->taskList().tasks()), u"A a1>A B C"_s);
    QCOMPARE(harness->sortStatus(), u"並べ替えを元に戻しました"_s);
    QVERIFY(!harness->taskList().canUndo());
}

void TestUndoAndReorder::dragBackToTheStartRecordsNothing()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A B"_s));
    harness->taskList().beginTaskReorder();
    harness->taskList().moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    // Brings A back to the front, so the end of the drag finds the list equal to its start and
    // records no step, although two moves took place.
    harness->taskList().moveTask(idOf(u"A"_s), idOf(u"B"_s), false);
    harness->taskList().endTaskReorder();

    QCOMPARE(describe(harness->taskList().tasks()), u"A B"_s);
    QVERIFY(!harness->taskList().canUndo());
}

void TestUndoAndReorder::cancelRestoresTheStart()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A a1>A B b1>B C"_s));
    harness->taskList().setActiveTaskID(idOf(u"b1"_s));
    const TaskList start = harness->taskList().tasks();

    harness->taskList().beginTaskReorder();
    harness->taskList().moveTask(idOf(u"C"_s), idOf(u"A"_s), false);
    harness->taskList().moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    // Changed in mid-drag to show that cancelling restores the NOW id as well as the order.
    harness->taskList().setActiveTaskID(idOf(u"C"_s));
    harness->taskList().cancelTaskReorder();

    QCOMPARE(harness->taskList().tasks(), start);
    QCOMPARE(titleOf(harness->taskList().activeTaskID()), u"b1"_s);
    QVERIFY(!harness->taskList().canUndo());
    QVERIFY(!harness->taskList().isReorderingTasks());
}

void TestUndoAndReorder::secondBeginKeepsTheFirstStart()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A B C"_s));
    harness->taskList().beginTaskReorder();
    harness->taskList().moveTask(idOf(u"C"_s), idOf(u"A"_s), false);
    // Only moves have happened since the first call, so this counts as the same drag and its start
    // stays A B C. If the start were taken again here, the undo below would stop at C A B.
    harness->taskList().beginTaskReorder();
    harness->taskList().moveTask(idOf(u"B"_s), idOf(u"C"_s), false);
    harness->taskList().endTaskReorder();

    harness->taskList().undo();
    QCOMPARE(describe(harness->taskList().tasks()), u"A B C"_s);
}

void TestUndoAndReorder::endAndCancelWithoutBegin()
{
    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(u"A B"_s));
    // A plain move, so B A is the settled list and there is no drag start that a cancel could
    // return to.
    harness->taskList().moveTask(idOf(u"B"_s), idOf(u"A"_s), false);
    const int writes = harness.storage.writeCount;

    harness->taskList().endTaskReorder();
    harness->taskList().cancelTaskReorder();

    QCOMPARE(describe(harness->taskList().tasks()), u"B A"_s);
    QVERIFY(!harness->taskList().canUndo());
    QCOMPARE(harness.storage.writeCount, writes);
}

void TestUndoAndReorder::endedDragIsNotCancelledLater()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A B"_s));
    harness->taskList().beginTaskReorder();
    harness->taskList().moveTask(idOf(u"A"_s), idOf(u"B"_s), true);

    // Ending the drag also closes it for cancelling, so the late cancel below leaves B A alone.
    // From here only undo() leads back to A B.
    harness->taskList().endTaskReorder();
    QVERIFY(!harness->taskList().isReorderingTasks());
    harness->taskList().cancelTaskReorder();

    QCOMPARE(describe(harness->taskList().tasks()), u"B A"_s);
    harness->taskList().undo();
    QCOMPARE(describe(harness->taskList().tasks()), u"A B"_s);
}

void TestUndoAndReorder::staleDragStartsAfresh()
{
    StoreHarness harness(false);
    harness->taskList().setTasks(TaskFixture::parse(u"A B"_s));
    // A drag whose release never came, then other work.
    harness->taskList().beginTaskReorder();
    // Leaves the list at B A with the drag still open.
    harness->taskList().moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    harness->addTask(u"new"_s);

    // Unlike in secondBeginKeepsTheFirstStart(), another operation came in between, so this call
    // takes a new start that includes the added task. Going back to the first start would lose
    // that task.
    harness->taskList().beginTaskReorder();
    // The list goes from new B A to new A B, and the cancel returns it to new B A, not to the A B
    // of the first drag.
    harness->taskList().moveTask(idOf(u"B"_s), idOf(u"A"_s), true);
    harness->taskList().cancelTaskReorder();

    // The new drag returns to its own start; the added task is not lost.
    QCOMPARE(describe(harness->taskList().tasks()).remove(u"new "_s), u"B A"_s);
    // The text check above strips the added title, so this count is what shows that the task is
    // still there.
    QCOMPARE(harness->taskList().tasks().size(), 3);
}

QTEST_GUILESS_MAIN(TestUndoAndReorder)
#include "TestUndoAndReorder.moc"
