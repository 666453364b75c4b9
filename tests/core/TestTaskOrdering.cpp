/*
 * Checks how TaskOrdering::applyPriorityOrder() arranges a task list by a list of preferred ids.
 * Open top-level tasks come first, in the order of the ids and then newest first; done ones
 * follow, and subtasks stay behind their parent. Fixture builds both the tasks and the id list
 * from the same short names, and titles() turns the result back into names for comparison.
 */
#include "TaskFixture.h"
#include "TaskOrdering.h"

#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using TaskFixture::titles;

class TestTaskOrdering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordering_data();
    void ordering();
    void keepsTasksThatBreakTheShape();
    void leavesTasksUnchanged();
};

namespace {

// A fixture spelled as text: "name" is an undone top-level task, "name!" a done one and "parent/name" a
// subtask; tasks are created one second apart in list order unless `created` says otherwise.
struct Fixture
{
    TaskList tasks;
    // Keyed by the bare title, for subtasks too, so titles within one fixture have to be unique.
    QHash<QString, QUuid> ids;

    Fixture(const QStringList &tasksText, const QList<int> &created = {})
    {
        // A fixed base makes the dates the same on each run.
        const QDateTime base = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        for (qsizetype i = 0; i < tasksText.size(); ++i) {
            QString name = tasksText.at(i);
            // The mark stands at the end of the whole text, so it is cut off before the split:
            // p/s2! gives parent p and a done task s2.
            const bool done = name.endsWith(u'!');
            if (done)
                name.chop(1);
            const QStringList parts = name.split(u'/');
            // A list of times needs one entry per task, as at() does not allow an index past the
            // end. Without a list, later entries are newer.
            const qint64 seconds = created.isEmpty() ? i : created.at(i);
            TaskItem task = TaskItem::make(parts.constLast(), base.addSecs(seconds));
            task.isDone = done;
            // A parent must come before its subtasks in the text. An unknown one yields a random
            // id that no task has, which is how gone/orphan becomes an orphan.
            if (parts.size() == 2)
                task.parentID = ids.value(parts.constFirst(), QUuid::createUuid());
            ids.insert(task.title, task.id);
            tasks.append(task);
        }
    }

    // Unknown names become fresh ids, so a row can pass ids that match no task.
    QList<QUuid> idsOf(const QStringList &names) const
    {
        QList<QUuid> result;
        for (const QString &name : names)
            result.append(ids.value(name, QUuid::createUuid()));
        return result;
    }
};

} // namespace

void TestTaskOrdering::ordering_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QList<int>>("created");
    QTest::addColumn<QStringList>("ordered");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("self-check") << QStringList{u"first open"_s, u"first open/child under first"_s,
                                               u"completed task!"_s, u"second open"_s}
                                << QList<int>{10, 30, 40, 20}
                                << QStringList{u"second open"_s, u"first open"_s}
                                << QStringList{u"second open"_s, u"first open"_s, u"child under first"_s,
                                               u"completed task"_s};
    QTest::newRow("empty list") << QStringList{} << QList<int>{} << QStringList{u"x"_s} << QStringList{};
    QTest::newRow("unlisted newest first")
        << QStringList{u"a"_s, u"b"_s} << QList<int>{} << QStringList{} << QStringList{u"b"_s, u"a"_s};
    // With both dates at 5 the sort must be stable, or a and b could change places.
    QTest::newRow("equal dates keep order")
        << QStringList{u"a"_s, u"b"_s} << QList<int>{5, 5} << QStringList{} << QStringList{u"a"_s, u"b"_s};
    // Being done outweighs being listed: d is named and o is not, yet o comes first.
    QTest::newRow("listed done after unlisted open")
        << QStringList{u"d!"_s, u"o"_s} << QList<int>{} << QStringList{u"d"_s} << QStringList{u"o"_s, u"d"_s};
    QTest::newRow("ids match nothing")
        << QStringList{u"a"_s, u"b"_s, u"c!"_s} << QList<int>{} << QStringList{u"zz"_s, u"yy"_s}
        << QStringList{u"b"_s, u"a"_s, u"c"_s};
    // Naming s2 has no effect, since the ids rank top-level tasks only. Naming p moves it ahead of
    // the newer-or-older question with x and takes its subtasks along in list order.
    QTest::newRow("subtasks keep relative order")
        << QStringList{u"x"_s, u"p"_s, u"p/s1"_s, u"p/s3"_s, u"p/s2!"_s} << QList<int>{}
        << QStringList{u"s2"_s, u"p"_s} << QStringList{u"p"_s, u"s1"_s, u"s3"_s, u"s2"_s, u"x"_s};
    // If the second a counted instead, the result would be c, a, b.
    QTest::newRow("duplicate ids, first counts")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QList<int>{} << QStringList{u"a"_s, u"c"_s, u"a"_s, u"b"_s}
        << QStringList{u"a"_s, u"c"_s, u"b"_s};
}

void TestTaskOrdering::ordering()
{
    QFETCH(QStringList, list);
    QFETCH(QList<int>, created);
    QFETCH(QStringList, ordered);
    QFETCH(QStringList, expected);
    const Fixture fixture(list, created);
    QCOMPARE(titles(TaskOrdering::applyPriorityOrder(fixture.tasks, fixture.idsOf(ordered))), expected);
}

void TestTaskOrdering::keepsTasksThatBreakTheShape()
{
    // An orphan and a subtask of a subtask have no place in the order but must not be lost.
    Fixture fixture({u"a"_s, u"gone/orphan"_s, u"a/child"_s, u"child/grandchild"_s, u"b"_s});
    // The regular families come first, then the two leftovers in their list order. The parent of
    // grandchild does exist, but it is itself a subtask and so heads no family.
    const TaskList result = TaskOrdering::applyPriorityOrder(fixture.tasks, fixture.idsOf({u"a"_s}));
    QCOMPARE(titles(result), (QStringList{u"a"_s, u"child"_s, u"b"_s, u"orphan"_s, u"grandchild"_s}));
}

void TestTaskOrdering::leavesTasksUnchanged()
{
    Fixture fixture({u"a!"_s, u"b"_s, u"b/c"_s});
    const TaskList before = fixture.tasks;
    const TaskList result = TaskOrdering::applyPriorityOrder(fixture.tasks, {});
    QCOMPARE(fixture.tasks, before);
    // The same size, together with an equal input task for each result, shows that ordering only
    // moves tasks and edits none of their fields.
    QCOMPARE(result.size(), before.size());
    for (const TaskItem &task : result)
        QVERIFY(std::find(before.cbegin(), before.cend(), task) != before.cend());
}

QTEST_GUILESS_MAIN(TestTaskOrdering)
#include "TestTaskOrdering.moc"
