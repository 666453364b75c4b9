#include "DataRows.h"
#include "StoreHarness.h"
#include "TaskFixture.h"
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
    TestEnvironment m_environment;
};

void TestUndoAndReorder::historyKeepsTheNewest50()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"t0"_s));
    for (int i = 1; i <= 51; ++i)
        harness->updateTaskTitle(harness->tasks().first(), u"t"_s + QString::number(i));

    int undone = 0;
    while (harness->canUndo()) {
        harness->undo();
        ++undone;
    }
    QCOMPARE(undone, 50);
    QCOMPARE(harness->tasks().first().title, u"t1"_s);
    // The redo side is not capped.
    int redone = 0;
    while (harness->canRedo()) {
        harness->redo();
        ++redone;
    }
    QCOMPARE(redone, 50);
    QCOMPARE(harness->tasks().first().title, u"t51"_s);
}

void TestUndoAndReorder::newStepEmptiesRedo()
{
    StoreHarness harness(false);
    harness->addTask(u"A"_s);
    harness->addTask(u"B"_s);
    harness->undo();
    QVERIFY(harness->canRedo());

    harness->addTask(u"C"_s);
    QVERIFY(!harness->canRedo());
    harness->redo();
    QCOMPARE(describe(harness->tasks()), u"C A"_s);
}

void TestUndoAndReorder::emptyHistoriesDoNothing()
{
    StoreHarness harness;
    const TaskList before = harness->tasks();
    QSignalSpy changes(&harness.store(), &FocusStore::storeChanged);

    harness->undo();
    harness->redo();

    QCOMPARE(harness->tasks(), before);
    QCOMPARE(harness->sortStatus(), QString());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(harness.storage.writeCount, 0);
}

void TestUndoAndReorder::undoThenRedoRestoresTheResult()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A B C"_s));
    harness->setActiveTaskID(idOf(u"A"_s));
    harness->toggleDone(TaskFixture::find(harness->tasks(), u"A"_s));
    const TaskList after = harness->tasks();
    QCOMPARE(titleOf(harness->activeTaskID()), u"B"_s);

    harness->undo();
    QCOMPARE(describe(harness->tasks()), u"A B C"_s);
    QCOMPARE(titleOf(harness->activeTaskID()), u"A"_s);
    QCOMPARE(harness->sortStatus(), u"完了を元に戻しました"_s);

    harness->redo();
    QCOMPARE(harness->tasks(), after);
    QCOMPARE(titleOf(harness->activeTaskID()), u"B"_s);
    QCOMPARE(harness->sortStatus(), u"完了をやり直しました"_s);
}

void TestUndoAndReorder::deleteOfferAndItsClearing()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A a1>A B"_s));
    const TaskList before = harness->tasks();

    harness->deleteTask(before.first());
    QCOMPARE(harness->sortStatus(), u"削除しました"_s);
    QVERIFY(harness->pendingUndo());
    QCOMPARE(harness->pendingUndo()->tasks, before);

    QCOMPARE(harness->findChild<QTimer *>(u"statusClearTimer"_s)->interval(), 6000);

    // A later flash within the six seconds restarts them; the offer lives on with it.
    harness->flashStatus(u"休憩タイマーをセットしました"_s);
    QVERIFY(harness->pendingUndo());
    QVERIFY(harness.fireStatusClearing());
    QCOMPARE(harness->sortStatus(), QString());
    QCOMPARE(harness->pendingUndo(), std::nullopt);
    QVERIFY(!harness.fireStatusClearing());
    // The step itself stays in the history.
    QVERIFY(harness->canUndo());
}

void TestUndoAndReorder::takingTheOfferRestoresTheFamily()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A a1>A a2>A B"_s));
    harness->setActiveTaskID(idOf(u"a1"_s));
    harness->deleteTask(harness->tasks().first());
    QCOMPARE(titleOf(harness->activeTaskID()), u"B"_s);

    harness->undo();

    QCOMPARE(describe(harness->tasks()), u"A a1>A a2>A B"_s);
    QCOMPARE(titleOf(harness->activeTaskID()), u"a1"_s);
    QCOMPARE(harness->sortStatus(), u"削除を元に戻しました"_s);
    QCOMPARE(harness->pendingUndo(), std::nullopt);
}

void TestUndoAndReorder::clearingTakesDirectTextsWithIt()
{
    StoreHarness harness(false);
    harness->flashStatus(u"first"_s);
    harness->setSortStatus(u"整列中..."_s);

    QVERIFY(harness.fireStatusClearing());
    QCOMPARE(harness->sortStatus(), QString());

    // A direct text on its own schedules nothing.
    harness->setSortStatus(u"整列中..."_s);
    QVERIFY(!harness.fireStatusClearing());
    QCOMPARE(harness->sortStatus(), u"整列中..."_s);
}

void TestUndoAndReorder::moves_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("placeAfter");
    QTest::addColumn<QString>("after");

    const QString families = u"A a1>A B b1>B C"_s;
    addDataRow("C before A", families, "C", "A", false, "C A a1>A B b1>B");
    addDataRow("A behind B's family", families, "A", "B", true, "B b1>B A a1>A C");
    addDataRow("A behind the last family", families, "A", "C", true, "B b1>B C A a1>A");
    addDataRow("B before C", families, "B", "C", false, "A a1>A B b1>B C");
    addDataRow("a done task moves", "A B!", "B", "A", false, "B! A");
    addDataRow("onto itself", families, "A", "A", true, families);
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
    harness->setTasks(TaskFixture::parse(tasks));
    const int writes = harness.storage.writeCount;

    harness->moveTask(idOf(dragged), idOf(target), placeAfter);

    QCOMPARE(describe(harness->tasks()), after);
    QVERIFY(!harness->canUndo());
    // A move that changes nothing writes nothing.
    QCOMPARE(harness.storage.writeCount, writes + (after == tasks ? 0 : 1));
}

void TestUndoAndReorder::dragIsOneStep()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A a1>A B C"_s));

    harness->beginTaskReorder();
    harness->moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    harness->moveTask(idOf(u"A"_s), idOf(u"C"_s), true);
    harness->moveTask(idOf(u"C"_s), idOf(u"B"_s), false);
    QVERIFY(!harness->canUndo());
    QSignalSpy changes(&harness.store(), &FocusStore::storeChanged);
    harness->endTaskReorder();

    QCOMPARE(describe(harness->tasks()), u"C B A a1>A"_s);
    QCOMPARE(changes.count(), 1);
    QVERIFY(harness->canUndo());
    harness->undo();
    QCOMPARE(describe(harness->tasks()), u"A a1>A B C"_s);
    QCOMPARE(harness->sortStatus(), u"並べ替えを元に戻しました"_s);
    QVERIFY(!harness->canUndo());
}

void TestUndoAndReorder::dragBackToTheStartRecordsNothing()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A B"_s));
    harness->beginTaskReorder();
    harness->moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    harness->moveTask(idOf(u"A"_s), idOf(u"B"_s), false);
    harness->endTaskReorder();

    QCOMPARE(describe(harness->tasks()), u"A B"_s);
    QVERIFY(!harness->canUndo());
}

void TestUndoAndReorder::cancelRestoresTheStart()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A a1>A B b1>B C"_s));
    harness->setActiveTaskID(idOf(u"b1"_s));
    const TaskList start = harness->tasks();

    harness->beginTaskReorder();
    harness->moveTask(idOf(u"C"_s), idOf(u"A"_s), false);
    harness->moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    harness->setActiveTaskID(idOf(u"C"_s));
    harness->cancelTaskReorder();

    QCOMPARE(harness->tasks(), start);
    QCOMPARE(titleOf(harness->activeTaskID()), u"b1"_s);
    QVERIFY(!harness->canUndo());
    QVERIFY(!harness->isReorderingTasks());
}

void TestUndoAndReorder::secondBeginKeepsTheFirstStart()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A B C"_s));
    harness->beginTaskReorder();
    harness->moveTask(idOf(u"C"_s), idOf(u"A"_s), false);
    harness->beginTaskReorder();
    harness->moveTask(idOf(u"B"_s), idOf(u"C"_s), false);
    harness->endTaskReorder();

    harness->undo();
    QCOMPARE(describe(harness->tasks()), u"A B C"_s);
}

void TestUndoAndReorder::endAndCancelWithoutBegin()
{
    StoreHarness harness;
    harness->setTasks(TaskFixture::parse(u"A B"_s));
    harness->moveTask(idOf(u"B"_s), idOf(u"A"_s), false);
    const int writes = harness.storage.writeCount;

    harness->endTaskReorder();
    harness->cancelTaskReorder();

    QCOMPARE(describe(harness->tasks()), u"B A"_s);
    QVERIFY(!harness->canUndo());
    QCOMPARE(harness.storage.writeCount, writes);
}

void TestUndoAndReorder::endedDragIsNotCancelledLater()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A B"_s));
    harness->beginTaskReorder();
    harness->moveTask(idOf(u"A"_s), idOf(u"B"_s), true);

    harness->endTaskReorder();
    QVERIFY(!harness->isReorderingTasks());
    harness->cancelTaskReorder();

    QCOMPARE(describe(harness->tasks()), u"B A"_s);
    harness->undo();
    QCOMPARE(describe(harness->tasks()), u"A B"_s);
}

void TestUndoAndReorder::staleDragStartsAfresh()
{
    StoreHarness harness(false);
    harness->setTasks(TaskFixture::parse(u"A B"_s));
    // A drag whose release never came, then other work.
    harness->beginTaskReorder();
    harness->moveTask(idOf(u"A"_s), idOf(u"B"_s), true);
    harness->addTask(u"new"_s);

    harness->beginTaskReorder();
    harness->moveTask(idOf(u"B"_s), idOf(u"A"_s), true);
    harness->cancelTaskReorder();

    // The new drag returns to its own start; the added task is not lost.
    QCOMPARE(describe(harness->tasks()).remove(u"new "_s), u"B A"_s);
    QCOMPARE(harness->tasks().size(), 3);
}

QTEST_GUILESS_MAIN(TestUndoAndReorder)
#include "TestUndoAndReorder.moc"
