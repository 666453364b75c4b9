#include "KestraneMain.h"

#include "DebugCommand.h"
#include "DebugLog.h"
#include "TaskOrdering.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void writeError(const QString &line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void writeOutput(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

int runDebugSplit(const QString &, const QString &)
{
    writeError(u"debug split failed: missingAPIKey"_s);
    return 1;
}

int runDebugSort(const QStringList &, const QString &)
{
    writeError(u"debug sort failed: missingAPIKey"_s);
    return 1;
}

int runApplication(int argc, char **argv)
{
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QWidget window;
    window.setWindowTitle(u"Kestrane"_s);
    window.show();
    return application.exec();
}

} // namespace

namespace KestraneMain {

SelfCheckResult runDebugPreserveCompleted()
{
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    auto makeTask = [&](const char *title, qint64 createdSeconds) {
        TaskItem task = TaskItem::make(QString::fromUtf8(title), epoch.addSecs(createdSeconds));
        return task;
    };

    TaskItem firstOpen = makeTask("first open", 10);
    TaskItem secondOpen = makeTask("second open", 20);
    TaskItem child = makeTask("child under first", 30);
    child.parentID = firstOpen.id;
    TaskItem completed = makeTask("completed task", 40);
    completed.isDone = true;
    completed.completedAt = QDateTime::currentDateTimeUtc();

    const TaskList ordered =
        TaskOrdering::applyPriorityOrder({firstOpen, child, completed, secondOpen}, {secondOpen.id, firstOpen.id});

    QJsonArray titles;
    bool containsCompleted = false;
    bool containsChild = false;
    for (const TaskItem &task : ordered) {
        titles.append(task.title);
        containsCompleted = containsCompleted || task.id == completed.id;
        containsChild = containsChild || task.id == child.id;
    }

    // QJsonObject keeps its keys sorted, and the indented form already ends with a line break.
    QJsonObject summary;
    summary.insert("titles"_L1, titles);
    summary.insert("contains_completed"_L1, containsCompleted);
    summary.insert("contains_child"_L1, containsChild);
    summary.insert("count"_L1, static_cast<int>(ordered.size()));

    SelfCheckResult result;
    result.output = QJsonDocument(summary).toJson(QJsonDocument::Indented);
    result.exitStatus = ordered.size() == 4 ? 0 : 1;
    return result;
}

int main(int argc, char **argv)
{
    const QStringList arguments = rawArguments(argc, argv);
    DebugLog::setRawArguments(arguments);
    const DebugCommand command = DebugCommand::parse(arguments);
    switch (command.kind) {
    case DebugCommand::Kind::usageError:
        writeError(command.usageMessage);
        return 2;
    case DebugCommand::Kind::split:
        return runDebugSplit(command.taskTitles.constFirst(), command.mediumGoal);
    case DebugCommand::Kind::sort:
        return runDebugSort(command.taskTitles, command.mediumGoal);
    case DebugCommand::Kind::preserveCompleted: {
        const SelfCheckResult result = runDebugPreserveCompleted();
        writeOutput(result.output);
        return result.exitStatus;
    }
    case DebugCommand::Kind::none:
        break;
    }
    return runApplication(argc, argv);
}

} // namespace KestraneMain
