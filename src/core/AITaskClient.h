#pragma once

#include "AIResult.h"
#include "TaskList.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

// What the store and the windows ask of the AI side. Every call returns at once; its one callback runs
// later on the thread of `context` (never inside the call itself), and not at all once `context` is gone,
// so a caller never blocks and never hears about a request it no longer cares for. The key setting is
// resolved afresh for each request.
class AITaskClient
{
public:
    template<typename T>
    using Done = std::function<void(const AIResult<T> &)>;

    virtual ~AITaskClient() = default;

    // The proposed priority order of `tasks` (sent in the order given), best first.
    virtual void prioritizedTaskIDs(const TaskList &tasks, const std::optional<QUuid> &activeTaskID,
                                    const QString &mediumGoal, const QString &apiKeyOverride,
                                    const QString &model, QObject *context, Done<QList<QUuid>> done) = 0;
    // Subtask titles for `task`, exactly as the answer gives them.
    virtual void splitTask(const TaskItem &task, const QString &mediumGoal, const QString &apiKeyOverride,
                           const QString &model, QObject *context, Done<QStringList> done) = 0;
    // A free answer about `tasks`, trimmed; an empty answer is an empty text, not an error.
    virtual void chat(const QString &prompt, const TaskList &tasks, const QString &mediumGoal,
                      const QString &apiKeyOverride, const QString &model, QObject *context,
                      Done<QString> done) = 0;
    // The key from the 1Password command-line tool, looked up away from the caller's thread.
    virtual void importKeyFromOnePassword(QObject *context, Done<QString> done) = 0;

protected:
    AITaskClient() = default;
    AITaskClient(const AITaskClient &) = default;
    AITaskClient &operator=(const AITaskClient &) = default;
};
