#include "FakeAITaskClient.h"

int FakeAITaskClient::openCount(Kind kind) const
{
    switch (kind) {
    case Kind::priority:
        return static_cast<int>(m_priority.size());
    case Kind::split:
        return static_cast<int>(m_split.size());
    case Kind::chat:
        return static_cast<int>(m_chat.size());
    case Kind::import:
        return static_cast<int>(m_import.size());
    }
    // Reached only by a value outside the four enumerators.
    return 0;
}

// Takes the request off the list before running its callback, so a callback that makes another
// request of the same kind appends to a settled list and that new request stays open. True means a
// request was taken, not that its callback ran: with two open requests and the first one's context
// destroyed, the first answer is dropped and the next one reaches the second request.
template<typename T>
bool FakeAITaskClient::answer(QList<Open<T>> &open, const AIResult<T> &result)
{
    if (open.isEmpty())
        return false;
    const Open<T> request = open.takeFirst();
    if (request.context)
        request.done(result);
    return true;
}

bool FakeAITaskClient::answerPriority(const AIResult<QList<QUuid>> &result)
{
    return answer(m_priority, result);
}
bool FakeAITaskClient::answerSplit(const AIResult<QStringList> &result)
{
    return answer(m_split, result);
}
bool FakeAITaskClient::answerChat(const AIResult<QString> &result)
{
    return answer(m_chat, result);
}
bool FakeAITaskClient::answerImport(const AIResult<QString> &result)
{
    return answer(m_import, result);
}

template<typename T>
void FakeAITaskClient::record(Call call, QList<Open<T>> &open, QObject *context, Done<T> done)
{
    m_calls.append(std::move(call));
    open.append({context, std::move(done)});
}

void FakeAITaskClient::prioritizedTaskIDs(const TaskList &tasks, const std::optional<QUuid> &activeTaskID,
                                          const QString &mediumGoal, const QString &apiKeyOverride,
                                          const QString &model, QObject *context, Done<QList<QUuid>> done)
{
    record({.kind = Kind::priority,
            .tasks = tasks,
            .activeTaskID = activeTaskID,
            .mediumGoal = mediumGoal,
            .apiKeyOverride = apiKeyOverride,
            .model = model},
           m_priority, context, std::move(done));
}

void FakeAITaskClient::splitTask(const TaskItem &task, const QString &mediumGoal,
                                 const QString &apiKeyOverride, const QString &model, QObject *context,
                                 Done<QStringList> done)
{
    record({.kind = Kind::split,
            .task = task,
            .mediumGoal = mediumGoal,
            .apiKeyOverride = apiKeyOverride,
            .model = model},
           m_split, context, std::move(done));
}

void FakeAITaskClient::chat(const QString &prompt, const TaskList &tasks, const QString &mediumGoal,
                            const QString &apiKeyOverride, const QString &model, QObject *context,
                            Done<QString> done)
{
    record({.kind = Kind::chat,
            .tasks = tasks,
            .prompt = prompt,
            .mediumGoal = mediumGoal,
            .apiKeyOverride = apiKeyOverride,
            .model = model},
           m_chat, context, std::move(done));
}

void FakeAITaskClient::importKeyFromOnePassword(QObject *context, Done<QString> done)
{
    record({.kind = Kind::import}, m_import, context, std::move(done));
}
