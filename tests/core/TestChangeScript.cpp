/*
 * Runs one long sequence of list changes and turns the outcome into a text transcript. step()
 * advances the clock, makes the change and calls record(), which checks that the saved document
 * decodes to the list in memory and then appends the document, the sort status and the undo and
 * redo flags. Steps build on each other: a task is found by the title it has at that moment, so
 * moving, renaming or removing a step affects later ones as well as the recording.
 */
#include "SavedState.h"
#include "StoreHarness.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

// A fixed script of changes, run on a saving store with the clock moved one minute before each change. The
// document saved after every change, and after every undo and redo step, is compared with a recorded copy,
// so a change in how the list is held, copied or restored cannot change a single saved byte or a single
// restored list. Set KESTRANE_RECORD_SCRIPT to the recorded file's path to write it afresh.
class TestChangeScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedBytesAndUndoStepsMatchTheRecording();

private:
    TestEnvironment m_environment;
};

namespace {

// Fresh ids are random: each one is replaced, in the order it first appears, by a counted id of the same
// length, which keeps every other byte of the documents as it was written.
class IdNumbering
{
public:
    // Has to be called on the same object for the whole transcript: the numbers carry over from
    // call to call, so an id keeps its number in all documents.
    QByteArray apply(const QByteArray &text)
    {
        static const QRegularExpression uuid(
            u"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"_s);
        QString result = QString::fromUtf8(text);
        qsizetype from = 0;
        for (QRegularExpressionMatch match = uuid.match(result, from); match.hasMatch();
             match = uuid.match(result, from)) {
            // The key is in upper case, so an id written in both cases gets one number.
            const QString key = match.captured().toUpper();
            auto found = m_numbers.constFind(key);
            if (found == m_numbers.cend())
                found = m_numbers.insert(key, m_numbers.size() + 1);
            // The third new id becomes 00000000-0000-0000-0000-000000000003, 36 characters like
            // the one it replaces.
            const QString counted =
                u"00000000-0000-0000-0000-%1"_s.arg(found.value(), 12, 10, QLatin1Char('0'));
            result.replace(match.capturedStart(), match.capturedLength(), counted);
            // Goes on after the replacement: the counted id matches the pattern too and would
            // otherwise be found again without end.
            from = match.capturedStart() + counted.size();
        }
        return result.toUtf8();
    }

private:
    QHash<QString, int> m_numbers;
};

} // namespace

void TestChangeScript::savedBytesAndUndoStepsMatchTheRecording()
{
    StoreHarness harness;
    FocusStore &store = harness.store();
    TaskListState &list = store.taskList();
    IdNumbering ids;
    QByteArray transcript;

    // Returns a copy, so it stays usable while a change rearranges the list. With no such title it
    // gives a default-built item, and with several the first.
    const auto task = [&](const QString &title) {
        for (const TaskItem &entry : list.tasks()) {
            if (entry.title == title)
                return entry;
        }
        return TaskItem();
    };
    const auto record = [&](const QString &label) {
        const QByteArray document = harness.document();
        // The list in memory is the one on disk (a first launch saves nothing until its first change).
        if (!document.isEmpty()) {
            const std::optional<SavedState> saved = SavedState::decode(document);
            QVERIFY2(saved, qPrintable(label));
            QVERIFY2(saved->tasks == list.tasks(), qPrintable(label));
            QVERIFY2(saved->activeTaskID == list.activeTaskID(), qPrintable(label));
        }
        transcript += "## " + label.toUtf8() + "\nstatus: " + store.sortStatus().toUtf8() +
                      "\nundo: " + QByteArray(list.canUndo() ? "yes" : "no") +
                      " redo: " + QByteArray(list.canRedo() ? "yes" : "no") + "\n" + ids.apply(document) +
                      "\n";
    };
    const auto step = [&](const QString &label, const std::function<void()> &change) {
        harness.clock.advance(60);
        change();
        record(label);
    };

    record(u"first launch"_s);
    step(u"add"_s, [&] { store.addTask(u"Write the report"_s); });
    step(u"add as NOW"_s, [&] { store.addTask(u"Call the bank"_s, true); });
    step(u"add trimmed"_s, [&] { store.addTask(u"  Plan the trip \n"_s); });
    step(u"add blank"_s, [&] { store.addTask(u" \n "_s); });
    step(u"subtask"_s, [&] { store.addTask(u"Book flights"_s, false, task(u"Plan the trip"_s).id); });
    step(u"subtask"_s, [&] { list.addSubtask(task(u"Plan the trip"_s).id, u"Book a hotel"_s); });
    step(u"done"_s, [&] { list.toggleDone(task(u"Book flights"_s).id); });
    step(u"collapse"_s, [&] { list.toggleExpanded(task(u"Plan the trip"_s).id); });
    step(u"defer NOW"_s,
         [&] { store.deferTask(task(u"Call the bank"_s).id, TaskQuadrant::urgentImportant); });
    step(u"defer family"_s,
         [&] { store.deferTask(task(u"Plan the trip"_s).id, TaskQuadrant::urgentNotImportant); });
    step(u"quadrant"_s,
         [&] { list.setQuadrant(TaskQuadrant::importantNotUrgent, task(u"Call the bank"_s).id); });
    // Sets the quadrant the step before has just set, so the recording also holds the outcome of a
    // repeated change.
    step(u"same quadrant"_s,
         [&] { list.setQuadrant(TaskQuadrant::importantNotUrgent, task(u"Call the bank"_s).id); });
    step(u"restore"_s, [&] { list.restoreDeferredTask(task(u"Plan the trip"_s).id); });
    // From here on the task is found as "Write the final report", without the outer spaces, so
    // later steps rely on the trimming.
    step(u"rename"_s,
         [&] { list.updateTaskTitle(task(u"Write the report"_s).id, u" Write the final report "_s); });
    step(u"NOW"_s, [&] { list.setActive(task(u"Plan the trip"_s).id); });
    step(u"split"_s, [&] {
        list.insertSubtasks({u"Pick dates"_s, u" "_s, u"Ask for leave"_s}, task(u"Plan the trip"_s).id);
    });
    step(u"drag"_s, [&] {
        list.beginTaskReorder();
        list.moveTask(task(u"Write the final report"_s).id, task(u"Plan the trip"_s).id, false);
        list.moveTask(task(u"Write the final report"_s).id, task(u"Plan the trip"_s).id, true);
        list.endTaskReorder();
    });
    step(u"cancelled drag"_s, [&] {
        list.beginTaskReorder();
        list.moveTask(task(u"Plan the trip"_s).id, task(u"Write the final report"_s).id, true);
        list.cancelTaskReorder();
    });
    step(u"undo"_s, [&] { list.undo(); });
    step(u"undo"_s, [&] { list.undo(); });
    step(u"redo"_s, [&] { list.redo(); });
    // Prepending reverses the current order: A, B, C is applied as C, B, A.
    step(u"priority order"_s, [&] {
        QList<QUuid> order;
        for (const TaskItem &entry : list.tasks())
            order.prepend(entry.id);
        list.applyPriorityOrder(order);
    });
    step(u"done"_s, [&] { list.toggleDone(task(u"Write the final report"_s).id); });
    step(u"reopen"_s, [&] { list.toggleDone(task(u"Write the final report"_s).id); });
    step(u"done"_s, [&] { list.toggleDone(task(u"Plan the trip"_s).id); });
    step(u"delete"_s, [&] { list.deleteTask(task(u"Ask for leave"_s).id); });
    step(u"clear completed"_s, [&] { list.clearCompleted(); });
    step(u"delete family"_s, [&] { list.deleteTask(task(u"Call the bank"_s).id); });
    // Undo and add share one step, so only the state after both is recorded, with the redo flag as
    // the add leaves it.
    step(u"add after undo"_s, [&] {
        list.undo();
        store.addTask(u"Water the plants"_s);
    });
    // Walks back through the whole undo history and then forward again, with a record at each
    // stop. The loops end only because undo() and redo() use up their steps.
    while (list.canUndo())
        step(u"undo all"_s, [&] { list.undo(); });
    while (list.canRedo())
        step(u"redo all"_s, [&] { list.redo(); });

    const QString recording = QFINDTESTDATA("fixtures/change-script.txt");
    // Writing the file ends in a skip, not a pass, as the transcript has not been compared with
    // anything.
    if (const QByteArray target = qgetenv("KESTRANE_RECORD_SCRIPT"); !target.isEmpty()) {
        QFile file(QString::fromLocal8Bit(target));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(transcript);
        QSKIP("recorded afresh");
    }
    QFile file(recording);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(recording));
    const QList<QByteArray> expected = file.readAll().split('\n');
    const QList<QByteArray> actual = transcript.split('\n');
    // Compares the lines both sides have first, so a difference is reported at its first line,
    // counted from 1. The size check after it catches lines missing or added at the end.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QVERIFY2(actual.at(i) == expected.at(i), qPrintable(u"line %1 differs"_s.arg(i + 1)));
    QCOMPARE(actual.size(), expected.size());
}

QTEST_GUILESS_MAIN(TestChangeScript)
#include "TestChangeScript.moc"
