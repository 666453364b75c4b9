/*
 * Turns short text into task lists and back. Ids are computed from titles, so lists parsed
 * separately agree on them. As an id cannot be turned back into its title, idOf() records each
 * pair in a table shared by the whole process, and titleOf() and describe() look parents up there.
 */
#include "TaskFixture.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QUuid kNamespace = QUuid::fromString(u"{3d8d2c0e-6a8e-4c55-9a0e-5b8e7f7f2a10}"_s);

QHash<QUuid, QString> &knownTitles()
{
    static QHash<QUuid, QString> titles;
    return titles;
}

} // namespace

namespace TaskFixture {

QUuid idOf(const QString &title)
{
    const QUuid id = QUuid::createUuidV5(kNamespace, title);
    knownTitles().insert(id, title);
    return id;
}

QString titleOf(const std::optional<QUuid> &id)
{
    if (!id)
        return u"-"_s;
    return knownTitles().value(*id, u"?"_s);
}

// A token is cut at its first mark; the rest is read mark by mark, in whatever order they come.
// The parent of a subtask is named by id alone, so it may stand later in the text or not be in the
// list at all.
TaskList parse(const QString &text)
{
    TaskList tasks;
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype end = 0;
        while (end < token.size() && !QStringView(u">!~+@").contains(token.at(end)))
            ++end;
        TaskItem task;
        task.title = token.left(end);
        task.id = idOf(task.title);
        // Creation times follow list order, one second apart: the first task gets the base time,
        // the second one second more.
        task.createdAt = created.addSecs(tasks.size());
        for (qsizetype i = end; i < token.size(); ++i) {
            const QChar mark = token.at(i);
            if (mark == u'!') {
                task.isDone = true;
                task.completedAt = created.addSecs(3600);
            } else if (mark == u'~') {
                task.isDeferred = true;
            } else if (mark == u'+') {
                task.isExpanded = true;
            } else if (mark == u'@') {
                // Takes the digit after the mark as well, which must be 1 to 4; "@1" picks index
                // 0.
                task.quadrant = TaskQuadrants::allCases().at(token.at(++i).digitValue() - 1);
            } else if (mark == u'>') {
                qsizetype parentEnd = i + 1;
                while (parentEnd < token.size() && !QStringView(u"!~+@").contains(token.at(parentEnd)))
                    ++parentEnd;
                task.parentID = idOf(token.mid(i + 1, parentEnd - i - 1));
                // Stops on the last character of the parent's title, so that the loop's own step
                // lands on the next mark. In "a1>A!" i goes from 2 to 3, then the loop reads the
                // "!" at 4.
                i = parentEnd - 1;
            }
        }
        tasks.append(task);
    }
    return tasks;
}

// Marks come out in one fixed order whatever order they were parsed in: "B@1~" returns as "B~@1".
QString describe(const TaskList &tasks)
{
    QStringList tokens;
    for (const TaskItem &task : tasks) {
        QString token = task.title;
        if (task.parentID)
            token += u'>' + titleOf(task.parentID);
        if (task.isDone)
            token += u'!';
        if (task.isDeferred)
            token += u'~';
        if (task.isExpanded)
            token += u'+';
        if (task.quadrant != TaskQuadrant::notUrgentNotImportant)
            token += u'@' + QString::number(TaskQuadrants::number(task.quadrant));
        tokens.append(token);
    }
    return tokens.join(u' ');
}

// With duplicate titles the first one in the list is returned.
TaskItem find(const TaskList &tasks, const QString &title)
{
    for (const TaskItem &task : tasks) {
        if (task.title == title)
            return task;
    }
    return TaskItem();
}

QStringList titles(const TaskList &tasks)
{
    QStringList result;
    for (const TaskItem &task : tasks)
        result.append(task.title);
    return result;
}

} // namespace TaskFixture
